#pragma once

#include "forms/CursorSet.h"
#include "kit/MainToolBarSuspender.h"

#include <QPointer>
#include <QWidget>

class CursorGridModel;
class Database;
class FieldBinder;
class KeyPreview;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class RecordTab;
class TableCursor;

// The users of the program and the options each of them may use: include, alter and delete users,
// change a user's password and switch each of the user's options on or off. A new user starts with
// every option and the initial password of the workstation settings.
class TFormUsr : public QWidget
{
    Q_OBJECT
public:
    explicit TFormUsr(Database &database, QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createLayout();
    void setUpRecordSteps();

    void btTrocarSenhaClick();
    void GridAcessosDblClick();
    void btConfirmarClick();
    void btCancelaSenhaClick();

    bool setInitialPassword();
    void grantEveryOption(const QString &codUser);
    bool deleteCurrentUser();
    void passwordFocusChanged(QWidget *old, QWidget *now);
    bool previousPasswordMatches() const;
    void refusePassword(const QString &message, QLineEdit *focus);

    CursorSet m_tables;
    TableCursor *m_tbUsers = nullptr;
    TableCursor *m_tbAcessos = nullptr;
    TableCursor *m_tbOpcoes = nullptr;
    FieldBinder *m_binder = nullptr;
    RecordTab *m_record = nullptr;
    KeyPreview *m_keys = nullptr;

    QLineEdit *m_codUser = nullptr;
    QLineEdit *m_user = nullptr;
    QTableView *m_gridUsers = nullptr;
    QTableView *m_gridAcessos = nullptr;
    CursorGridModel *m_usersModel = nullptr;
    CursorGridModel *m_acessosModel = nullptr;

    QGroupBox *m_groupSenha = nullptr;
    QLineEdit *m_edAnterior = nullptr;
    QLineEdit *m_edNova = nullptr;
    QLineEdit *m_edConfirmar = nullptr;
    QPushButton *m_btConfirmar = nullptr;
    QPushButton *m_btCancelaSenha = nullptr;
    bool m_checkingPassword = false;

    MainToolBarSuspender m_mainToolBar;
};
