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
class CursorGridModel;
class FieldBinder;
class RecordTab;
}
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

// The users of the program and the options each of them may use: include, alter and delete users,
// change a user's password and switch each of the user's options on or off. A new user starts with
// every option and the initial password of the workstation settings.
class TFormUsr : public QWidget
{
    Q_OBJECT
public:
    explicit TFormUsr(Data::Database &database, QWidget *parent = nullptr);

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

    Forms::CursorSet m_tables;
    Data::TableCursor *m_tbUsers = nullptr;
    Data::TableCursor *m_tbAcessos = nullptr;
    Data::TableCursor *m_tbOpcoes = nullptr;
    Forms::FieldBinder *m_binder = nullptr;
    Forms::RecordTab *m_record = nullptr;
    Kit::KeyPreview *m_keys = nullptr;

    QLineEdit *m_codUser = nullptr;
    QLineEdit *m_user = nullptr;
    QTableView *m_gridUsers = nullptr;
    QTableView *m_gridAcessos = nullptr;
    Forms::CursorGridModel *m_usersModel = nullptr;
    Forms::CursorGridModel *m_acessosModel = nullptr;

    QGroupBox *m_groupSenha = nullptr;
    QLineEdit *m_edAnterior = nullptr;
    QLineEdit *m_edNova = nullptr;
    QLineEdit *m_edConfirmar = nullptr;
    QPushButton *m_btConfirmar = nullptr;
    QPushButton *m_btCancelaSenha = nullptr;
    bool m_checkingPassword = false;

    Kit::MainToolBarSuspender m_mainToolBar;
};
