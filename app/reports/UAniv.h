#pragma once

#include "reports/PatientListWindow.h"

class QComboBox;
class QGroupBox;
class QToolButton;

// "Aniversariantes": the patients born in a chosen month, oldest first, listed and printed as a list
// or as address labels. Before the first search the grid shows every patient in birth-date order.
class TFormAniv : public PatientListWindow
{
    Q_OBJECT
public:
    explicit TFormAniv(Data::Database &database, QWidget *parent = nullptr);

    static QStringList meses();
    static QString totalText(int patients); // " Total de pacientes encontrados: 12 "

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The month of the box, 1 to 12; 0 when its text names none.
    int mesEscolhido() const;
    QString nomeDoMes() const;
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

    QComboBox *m_comboMes = nullptr;
    QToolButton *m_speedButton1 = nullptr;
    QToolButton *m_speedButton2 = nullptr;
    QToolButton *m_speedButton3 = nullptr;
    QGroupBox *m_gbGrade = nullptr;
};
