/*
 * Declares the health professionals maintenance window, which owns its Medicos cursor, binder and
 * record toolbar, builds its controls in createControls and then lays them out in createLayout.
 */
#pragma once

#include "kit/MainToolBarSuspender.h"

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
class QComboBox;
class QLineEdit;
class QToolButton;

// The health professionals (physicians, dentists, pharmacists...) that diagnose the patients' diseases and
// prescribe their medicines, one row per council number, in name order.
class TFormMedicos : public QWidget
{
    Q_OBJECT
public:
    explicit TFormMedicos(Data::Database &database, QWidget *parent = nullptr);

    // The cursor is a child of the window, so this pointer dies with it.
    Data::TableCursor *tbMedicos() const { return m_tbMedicos; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // createControls must run first, because createLayout places and sizes the controls it made.
    void createControls();
    void createLayout();
    QLineEdit *addEdit(const char *name, const QString &field);
    QComboBox *addCombo(const char *name, const QString &field, const QStringList &items);
    void btProcurarClick();

    Data::TableCursor *m_tbMedicos = nullptr;
    Forms::FieldBinder *m_binder = nullptr;
    Forms::RecordTab *m_record = nullptr;
    // Closes the window for the Fechar button.
    Kit::KeyPreview *m_keys = nullptr;
    QToolButton *m_btProcurar = nullptr;
    QToolButton *m_btFechar = nullptr;
    QLineEdit *m_nome = nullptr;
    QLineEdit *m_numero = nullptr;
    QComboBox *m_tipo = nullptr;
    QComboBox *m_ufTipo = nullptr;
    QLineEdit *m_especialidade = nullptr;
    QLineEdit *m_endereco = nullptr;
    QLineEdit *m_bairro = nullptr;
    QLineEdit *m_cidade = nullptr;
    QComboBox *m_uf = nullptr;
    QLineEdit *m_telefone1 = nullptr;
    QLineEdit *m_telefone2 = nullptr;
    QLineEdit *m_email = nullptr;

    // Its restore is called from closeEvent.
    Kit::MainToolBarSuspender m_mainToolBar;
};
