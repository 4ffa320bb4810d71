#pragma once

#include "forms/CursorSet.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;
namespace Data {
class Database;
class TableCursor;
}

// Looks up a street in the postal-code tables, by CEP or by street name, and copies its address into the
// patient being included or altered (the current patient's cursor). A tool window that stays on top and
// opens maximised; the caller only shows it. It frees itself, with its tables, when it closes.
class TFormCEP : public QWidget
{
    Q_OBJECT

public:
    // `patient` is the patient being included or altered, where the address goes.
    TFormCEP(Data::Database &database, Data::TableCursor *patient, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edCEPEnter();
    void edLogradouroChange(const QString &text);
    void btNovaProcuraClick();
    void useStreetOrder();
    void useCepOrder();
    void takeAddress();
    bool patientBeingEdited() const;

    void createControls();
    void createLayout();
    void setUpKeys();

    QPointer<Data::TableCursor> m_patient;
    Forms::CursorSet m_tables;
    Data::TableCursor *m_tbLogradouros = nullptr;
    Data::TableCursor *m_tbBairros = nullptr;
    Data::TableCursor *m_tbLocalidades = nullptr;
    QLineEdit *m_edCEP = nullptr;
    QLineEdit *m_edLogradouro = nullptr;
    QPushButton *m_btNovaProcura = nullptr;
    QPushButton *m_btFechar = nullptr;
    QTableView *m_grid = nullptr;
};
