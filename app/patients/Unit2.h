/*
 * Declares TFormCli, the patient registry widget, with its construction steps, field exit checks
 * and RecordTab hooks, and a pointer to each control it binds. Its shared state is the caller's
 * Clientes cursor, held by a QPointer that becomes null if the cursor object is destroyed, so each
 * null check in the widget then treats it as absent.
 */
#pragma once

#include "forms/CursorSet.h"
#include "kit/MainToolBarSuspender.h"

#include <QPointer>
#include <QWidget>

namespace Kit {
class KeyPreview;
}
namespace Data {
class Database;
class TableCursor;
}
namespace Forms {
class FieldBinder;
class RecordTab;
}
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The patient registry: shows and edits the current patient, the search window's cursor on Clientes, so
// moving here moves the search window too. Includes, alters, saves, cancels and deletes patients, shows
// the patient's age, and is where the patient's other windows are opened from.
class TFormCli : public QWidget
{
    Q_OBJECT

public:
    // Opened on the search window's patient cursor, showing its current patient or starting a new one.
    enum class Opening { CurrentPatient, NewPatient };
    // clientes may be null; the window then opens with unbound fields and no row to show.
    TFormCli(Data::Database &database, Data::TableCursor *clientes, Opening opening, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openTables();
    void createToolBars();
    void createFields();
    void bindFields();
    void createLayout();
    void setUpKeys();
    void setUpRecordSteps();
    bool checkBeforeSave();

    void firstShow();
    void showAge();
    void fieldLeft(QWidget *old, QWidget *now);
    void dbCEPExit();
    void dbTel1Exit();
    void dbCPFExit();
    void refuseCpf(const QString &message);
    bool isEditing() const;

    void btCalendarioClick();
    void btCEPClick();
    void openFromButton(const QString &buttonObjectName);

    Data::Database &m_database;
    QPointer<Data::TableCursor> m_tbClientes;
    // Read once, on the first show, to choose between showing the patient and starting an
    // inclusion.
    const Opening m_opening;
    // Owns the lookup cursors below, opened in openTables and closed in closeEvent.
    Forms::CursorSet m_tables;
    Data::TableCursor *m_tbSexo = nullptr;
    Data::TableCursor *m_tbEstCivil = nullptr;
    // Opened with the other lookup tables, but nothing reads it.
    Data::TableCursor *m_tbTipos = nullptr;
    Forms::FieldBinder *m_binder = nullptr;
    Forms::RecordTab *m_record = nullptr;
    Kit::KeyPreview *m_keys = nullptr;

    QWidget *m_toolBar = nullptr;
    QWidget *m_smallButtons = nullptr;
    QToolButton *m_btAnamI = nullptr;
    QToolButton *m_btAnamII = nullptr;
    QToolButton *m_btCRM = nullptr;
    QToolButton *m_btCalendario = nullptr;
    QToolButton *m_btCalculadora = nullptr;
    QToolButton *m_btAvisos = nullptr;
    QToolButton *m_btCEP = nullptr;

    QLineEdit *m_dbCliente = nullptr;
    QLineEdit *m_dbCodCliente = nullptr;
    QLineEdit *m_dbNascimento = nullptr;
    QLineEdit *m_edIdade = nullptr;
    QComboBox *m_dbSexo = nullptr;
    QComboBox *m_dbCodEstCivil = nullptr;
    QLineEdit *m_dbProfissao = nullptr;
    QLineEdit *m_dbEndereco = nullptr;
    QLineEdit *m_dbNumero = nullptr;
    QLineEdit *m_dbComplemento = nullptr;
    QLineEdit *m_dbCEP = nullptr;
    QLineEdit *m_dbUF = nullptr;
    QLineEdit *m_dbBairro = nullptr;
    QLineEdit *m_dbCidade = nullptr;
    QLineEdit *m_dbReferencia = nullptr;
    QLineEdit *m_dbTel1 = nullptr;
    QLineEdit *m_dbTel2 = nullptr;
    QLineEdit *m_dbCPF = nullptr;
    QLineEdit *m_dbIdentidade = nullptr;
    QLineEdit *m_dbEmail = nullptr;
    QCheckBox *m_dbReceberEmail = nullptr;
    QPlainTextEdit *m_dbInformacoesAdicionais = nullptr;
    QLineEdit *m_dbDataCadastro = nullptr;
    QLineEdit *m_dbUltimaVisita = nullptr;
    QLineEdit *m_dbProximaVisita = nullptr;

    // Set by the first showEvent, so firstShow runs only once.
    bool m_shown = false;
    // True while a check's own message or refocus is moving the focus, so fieldLeft ignores those
    // moves.
    bool m_checkingField = false;
    // Restored in closeEvent.
    Kit::MainToolBarSuspender m_mainToolBar;
};
