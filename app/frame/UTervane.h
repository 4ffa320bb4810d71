#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

// The main frame: menu, toolbar and status-bar clock. Every other window of the program opens inside
// or on top of it. Work items start disabled; the login enables what the user's rights allow.
class TFormTervane : public QMainWindow
{
    Q_OBJECT
public:
    // Creates the window that asks for a user (the login window), parented as it sees fit.
    using LoginWindowFactory = std::function<QWidget *(TFormTervane *)>;
    // Creates the window that a menu item opens, owned by the main window. What it returns is shown as an
    // MDI child; an opener that shows its window itself (a modal dialog) returns nullptr.
    using WindowOpener = std::function<QWidget *(TFormTervane *)>;

    static constexpr auto DefaultSiteAddress = "https://www.tervane.com.br";

    explicit TFormTervane(QWidget *parent = nullptr);

    QMdiArea *mdiArea() const { return m_mdiArea; }
    QToolBar *barra() const { return m_barra; }

    // The menu item at an index path (top-level index, then sub-item index, separators counted);
    // nullptr when the path leads nowhere.
    QAction *itemAt(const QList<int> &path) const;
    // Disables the toolbar buttons btBarra1..btBarra8 and, for each option path (N1, N2, ...; -1 for
    // none), the top-level item N1 and the item N1.N2. "Log-off" and "Sair" always stay enabled.
    void disableWorkItems(const QList<QList<int>> &optionPaths);
    // Enables every item along the path, the submenu header included, up to the first -1.
    void enableItemPath(const QList<int> &path);
    // Gives btBarra1..btBarra7 the enabled state of the items they stand for and enables btBarra8.
    void syncToolbarWithMenu();

    void setLoginWindowFactory(LoginWindowFactory factory);
    // Creates and shows a login window through the factory unless one is still open; returns the open
    // one (nullptr without a factory).
    QWidget *openLoginWindow();
    QWidget *loginWindow() const { return m_loginWindow; }

    // The item with this object name, and the toolbar button that follows it, open a new window through
    // the opener at each use. Lets windows of other libraries hang on the menu without the frame knowing
    // them.
    void setItemOpener(const QString &itemObjectName, WindowOpener opener);

    void setSiteAddress(const QString &address) { m_siteAddress = address; }

public Q_SLOTS:
    void Timer1Timer();

private:
    void applyProgramSettings();
    void createMenu();
    void createToolBar();
    void createStatusBar();
    QAction *addMenuItem(QWidget *parentMenu, const char *name, const QString &caption);
    QMenu *addSubmenu(const char *name, const QString &caption);
    QAction *addToolButton(const char *name, const QString &icon, const QString &hint);
    QAction *toolButton(int number) const;
    void disableAllWorkItems();
    bool isAlwaysEnabled(const QAction *item) const;

    void Logoff1Click();
    void Sair1Click();
    void Calendrio1Click();
    void Sobre1Click();
    void btBarra8Click();
    void openItemWindow(QAction *item);

    QMdiArea *m_mdiArea = nullptr;
    QToolBar *m_barra = nullptr;
    QList<QAction *> m_btBarra;
    QAction *m_logoff1 = nullptr;
    QAction *m_sair1 = nullptr;
    QLabel *m_painel[4] = {};
    QTimer *m_timer1 = nullptr;
    LoginWindowFactory m_loginFactory;
    QPointer<QWidget> m_loginWindow;
    QHash<QAction *, WindowOpener> m_openers;
    QString m_siteAddress = QString::fromLatin1(DefaultSiteAddress);
};
