#pragma once

#include <QDialog>

namespace Data {
class Database;
}
class QCheckBox;
class QLineEdit;
class QPushButton;

// Writes the patients' e-mail addresses to Email.csv in the export folder, for a mail program's
// address-book import. Shows how many patients there are, with an address and wanting e-mail, as they
// were when the window opened.
class TFormExportarEmail : public QDialog
{
    Q_OBJECT

public:
    static constexpr auto FileName = "Email.csv";

    explicit TFormExportarEmail(Data::Database &database, QWidget *parent = nullptr);

private:
    Data::Database &m_database;
    void createControls();
    void createLayout();
    void fillCounts();
    void btExportarClick();

    QLineEdit *m_edTotal = nullptr;
    QLineEdit *m_edComEmail = nullptr;
    QLineEdit *m_edReceberEmail = nullptr;
    QCheckBox *m_ckSoReceberEmail = nullptr;
    QPushButton *m_btExportar = nullptr;
    QPushButton *m_btFechar = nullptr;
};
