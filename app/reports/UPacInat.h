#pragma once

#include "reports/PatientListWindow.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

// "Pacientes inativos": the patients whose last visit lies before a reference date, in name order,
// listed and printed as a list or as address labels. A patient without a visit is never inactive.
class TFormPacInat : public PatientListWindow
{
    Q_OBJECT
public:
    explicit TFormPacInat(Data::Database &database, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BitBtn1Click();
    void btImprimirClick();
    void SpeedButton3Click();

    QDateEdit *m_dataRef = nullptr;
    QLineEdit *m_edit1 = nullptr;
    QPushButton *m_bitBtn1 = nullptr;
    QPushButton *m_btImprimir = nullptr;
    QPushButton *m_speedButton3 = nullptr;
    QPushButton *m_btFechar = nullptr;
};
