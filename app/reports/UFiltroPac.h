#pragma once

#include <QDialog>

namespace Data {
class Database;
}
class QButtonGroup;

// Picks all patients or those with one disease, and prints their list or their address labels. Stays
// open after each preview so several reports can be made in turn.
class TFormFiltroPac : public QDialog
{
    Q_OBJECT
public:
    explicit TFormFiltroPac(Data::Database &database, QWidget *parent = nullptr);

    int tipo() const; // the disease chosen, as PatientSelection indexes it

    qint16 TotalPaginas = 0;

private:
    void BitBtn1Click();
    void BitBtn3Click();

    Data::Database &m_database;
    QButtonGroup *m_rgTipo = nullptr;
};
