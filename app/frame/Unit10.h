#pragma once

#include "forms/CursorSet.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace Data {
class Database;
class TableCursor;
}
class TFormTervane;

// The login window. Its creation takes every right away (toolbar and the menu items that options name);
// a user name and password that match a row of Users enable the items of that user's active options.
// A tool window on top of the main frame: the frame stays usable ("Log-off", "Sair") while it is open.
class TFormSenha : public QWidget
{
    Q_OBJECT
public:
    TFormSenha(Data::Database &database, TFormTervane *mainWindow);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    bool openTables();
    void fillUserList();
    QList<QList<int>> readOptionPaths();
    QList<int> optionPath() const;

    void BitBtn1Click();
    void btFecharClick();
    void rehashPassword(const QString &password);
    void grantRights();

    QPointer<TFormTervane> m_main;
    Forms::CursorSet m_tables;
    Data::TableCursor *m_tbUsers = nullptr;
    Data::TableCursor *m_tbAcessos = nullptr;
    Data::TableCursor *m_tbOpcoes = nullptr;

    QLabel *m_lbVersao = nullptr;
    QComboBox *m_edNome = nullptr;
    QLineEdit *m_edSenha = nullptr;
    QPushButton *m_bitBtn1 = nullptr;
    QPushButton *m_bitBtn2 = nullptr;
    QPushButton *m_btFechar = nullptr;
};
