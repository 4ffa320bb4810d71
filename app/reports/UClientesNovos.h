#pragma once

#include "reports/PatientListWindow.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

// "Pacientes novos": the patients entered (DataCadastro) from a start date to an end date, both
// included, in name order, listed and printed.
class TFormQRClientesNovos : public PatientListWindow
{
    Q_OBJECT
public:
    explicit TFormQRClientesNovos(Data::Database &database, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BitBtn1Click();
    void btImprimirClick();

    QDateEdit *m_dataInicio = nullptr;
    QDateEdit *m_dataFim = nullptr;
    QLineEdit *m_edit1 = nullptr;
    QPushButton *m_bitBtn1 = nullptr;
    QPushButton *m_btImprimir = nullptr;
    QPushButton *m_btFechar = nullptr;
};
