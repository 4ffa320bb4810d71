/*
 * Builds the program's main window: an MDI work area, a menu bar, an icon toolbar and a status bar
 * whose date and time panels a one-second timer refreshes. Menu items are addressed by index paths
 * through itemAt, and ToolbarItemPaths ties btBarra1..btBarra7 to the items they duplicate, so
 * disableWorkItems, enableItemPath and syncToolbarWithMenu keep menu and toolbar in step.
 * Everything but Log-off and Sair starts disabled, and a login window made by the installed
 * factory enables what the user may use. Windows that menu items open come from openers registered
 * by object name, and openItemWindow frames them as MDI children.
 */
#include "frame/UTervane.h"

#include "kit/MainToolBarSuspender.h"
#include "kit/Accessibility.h"
#include "frame/AppContext.h"
#include "kit/BalloonHint.h"
#include "kit/ExternalPrograms.h"
#include "kit/RotinasGerais.h"
#include "frame/UCalendario.h"
#include "frame/Unit16.h"
#include "kit/Clock.h"

#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace Kit;

namespace {

// The item each of btBarra1..btBarra7 stands for.
const QList<QList<int>> ToolbarItemPaths = {{0, 0}, {0, 1}, {0, 2}, {1}, {3, 0}, {3, 1}, {3, 2}};
}

TFormTervane::TFormTervane(QWidget *parent)
    : QMainWindow(parent)
{
    // The resource data must be registered before the window icon and the toolbar icons below read
    // their ":/tervane/" paths.
    Q_INIT_RESOURCE(core);
    setObjectName(QStringLiteral("FormTervane"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Velmora - Tervane"));
    setWindowIcon(QIcon(QStringLiteral(":/tervane/tervane.png")));
    // Runs before any control is built, so QLocale objects made afterwards use Brazilian
    // Portuguese.
    applyProgramSettings();

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setAccessibleName(QStringLiteral("Área de trabalho"));
    setCentralWidget(m_mdiArea);

    // Order matters: the toolbar buttons must exist before disableAllWorkItems turns them off, the
    // status panels before Timer1Timer writes to them, and every control before nameControls walks
    // them.
    createMenu();
    createToolBar();
    createStatusBar();
    disableAllWorkItems();
    Accessibility::nameControls(this);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, &TFormTervane::Timer1Timer);
    m_timer1->start();
    // One call straight away, so the date and time panels are filled at once instead of staying
    // blank for the first second.
    Timer1Timer();

    // Registered last, once menus, toolbar and status bar all exist.
    AppContext::instance().setMainWindow(this);
}

void TFormTervane::applyProgramSettings()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    BalloonHint::install();
}

QAction *TFormTervane::addMenuItem(QWidget *parentMenu, const char *name, const QString &caption)
{
    // The action is parented to the menu or menu bar it is added to, so it goes when that parent
    // is deleted.
    auto *item = new QAction(caption, parentMenu);
    item->setObjectName(QLatin1String(name));
    parentMenu->addAction(item);
    return item;
}

QMenu *TFormTervane::addSubmenu(const char *name, const QString &caption)
{
    QMenu *menu = menuBar()->addMenu(caption);
    // The QMenu gets the suffix "Menu" and its header action the bare name, e.g. "Cadastros1Menu"
    // and "Cadastros1", so the two never share a name and the header is known by the bare name
    // like any item.
    menu->setObjectName(QLatin1String(name) + QStringLiteral("Menu"));
    menu->setAccessibleName(Accessibility::withoutMnemonic(caption));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

void TFormTervane::createMenu()
{
    menuBar()->setObjectName(QStringLiteral("MenuPrinc"));
    menuBar()->setAccessibleName(QStringLiteral("Menu principal"));

    QMenu *cadastros = addSubmenu("Cadastros1", QStringLiteral("Cadastros"));
    addMenuItem(cadastros, "Clientes1", QStringLiteral("Pacientes"));
    addMenuItem(cadastros, "Medicamentos1", QStringLiteral("Produtos"));
    addMenuItem(cadastros, "Mdicos1", QStringLiteral("Profissionais de saúde"));
    cadastros->addSeparator();
    addMenuItem(cadastros, "Usurios1", QStringLiteral("Usuários"));

    // Added straight to the menu bar, Agenda is a top-level item with no submenu; its path is {1}.
    addMenuItem(menuBar(), "Agenda1", QStringLiteral("Agenda"));

    QMenu *relatorios = addSubmenu("Relatrios1", QStringLiteral("Relatórios"));
    addMenuItem(relatorios, "Aniversariantes1", QStringLiteral("Aniversariantes"));
    addMenuItem(relatorios, "Clientesnovos1", QStringLiteral("Pacientes novos"));
    addMenuItem(relatorios, "Clientesinativos1", QStringLiteral("Pacientes inativos"));
    addMenuItem(relatorios, "Prximacompra1", QStringLiteral("Próxima compra"));
    addMenuItem(relatorios, "Relaodeclientes1", QStringLiteral("Relação de pacientes"));

    QMenu *ferramentas = addSubmenu("Ferramentas1", QStringLiteral("Ferramentas"));
    addMenuItem(ferramentas, "Avisos1", QStringLiteral("Avisos"));
    QAction *calculadora = addMenuItem(ferramentas, "Calculadora1", QStringLiteral("Calculadora"));
    QAction *calendario = addMenuItem(ferramentas, "Calendrio1", QStringLiteral("Calendário"));
    QAction *regionais = addMenuItem(ferramentas, "Configuraesregionais1",
                                     QStringLiteral("Configurações regionais"));
    addMenuItem(ferramentas, "Exportaremails1", QStringLiteral("Exportar e-mail´s (Outlook express)"));
    QAction *video = addMenuItem(ferramentas, "Configuraesdevdeo1", QStringLiteral("Propriedades de vídeo"));
    ferramentas->addSeparator();
    QAction *sobre = addMenuItem(ferramentas, "Sobre1", QStringLiteral("Sobre"));
    addMenuItem(ferramentas, "Configuracoes1", QStringLiteral("Configurações"));

    // Kept as members because isAlwaysEnabled compares against exactly these two actions.
    m_logoff1 = addMenuItem(menuBar(), "Logoff1", QStringLiteral("Log-off"));
    m_sair1 = addMenuItem(menuBar(), "Sair1", QStringLiteral("Sair"));

    // Only these items are wired here; the others do nothing until setItemOpener gives them an
    // opener.
    connect(calculadora, &QAction::triggered, this, &ExternalPrograms::startCalculator);
    connect(calendario, &QAction::triggered, this, &TFormTervane::Calendrio1Click);
    connect(regionais, &QAction::triggered, this, &ExternalPrograms::startRegionalSettings);
    connect(video, &QAction::triggered, this, &ExternalPrograms::startDisplaySettings);
    connect(sobre, &QAction::triggered, this, &TFormTervane::Sobre1Click);
    connect(m_logoff1, &QAction::triggered, this, &TFormTervane::Logoff1Click);
    connect(m_sair1, &QAction::triggered, this, &TFormTervane::Sair1Click);
}

QAction *TFormTervane::addToolButton(const char *name, const QString &icon, const QString &hint)
{
    // The icon argument is a bare resource name: "agenda" becomes ":/tervane/agenda.png". The hint
    // serves as both the action text and its tooltip.
    QAction *action = m_barra->addAction(QIcon(QStringLiteral(":/tervane/") + icon + QStringLiteral(".png")),
                                         hint);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint);
    // The action and the QToolButton the toolbar made for it carry the same object name, and the
    // button's accessible name is the hint.
    QWidget *button = m_barra->widgetForAction(action);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(hint);
    return action;
}

void TFormTervane::createToolBar()
{
    m_barra = addToolBar(QStringLiteral("Barra"));
    MainToolBarSuspender::registerToolBar(m_barra);
    m_barra->setObjectName(QStringLiteral("Barra"));
    m_barra->setAccessibleName(QStringLiteral("Barra de ferramentas"));
    m_barra->setMovable(false);
    m_barra->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // m_btBarra holds btBarra1..btBarra8 in this order (index = number − 1), which
    // ToolbarItemPaths and toolButton rely on. Log-off and Sair stay outside the list, so the
    // rights code never disables them.
    m_btBarra = {
        addToolButton("btBarra1", QStringLiteral("pacientes"), QStringLiteral("Cadastro de pacientes")),
        addToolButton("btBarra2", QStringLiteral("produtos"), QStringLiteral("Cadastro de produtos")),
        addToolButton("btBarra3", QStringLiteral("profissionais"), QStringLiteral("Profissionais de saúde")),
    };
    m_barra->addSeparator();
    m_btBarra.append(addToolButton("btBarra4", QStringLiteral("agenda"), QStringLiteral("Agenda de visitas")));
    m_barra->addSeparator();
    m_btBarra.append(addToolButton("btBarra5", QStringLiteral("avisos"), QStringLiteral("Quadro de avisos")));
    m_btBarra.append(addToolButton("btBarra6", QStringLiteral("calculadora"), QStringLiteral("Calculadora")));
    m_btBarra.append(addToolButton("btBarra7", QStringLiteral("calendario"), QStringLiteral("Calendário")));
    m_btBarra.append(addToolButton("btBarra8", QStringLiteral("site"), QStringLiteral("Acessa o site de Tervane")));
    QAction *btLogOff = addToolButton("btLogOff", QStringLiteral("logoff"), QStringLiteral("Trocar de usuário"));
    m_barra->addSeparator();
    QAction *btSair = addToolButton("btSair", QStringLiteral("sair"), QStringLiteral("Fechar o programa"));

    // Buttons 1 to 5 get their actions only through setItemOpener; buttons 6 and 7 mirror
    // Calculadora and Calendário directly.
    connect(toolButton(6), &QAction::triggered, this, &ExternalPrograms::startCalculator);
    connect(toolButton(7), &QAction::triggered, this, &TFormTervane::Calendrio1Click);
    connect(toolButton(8), &QAction::triggered, this, &TFormTervane::btBarra8Click);
    connect(btLogOff, &QAction::triggered, this, &TFormTervane::Logoff1Click);
    connect(btSair, &QAction::triggered, this, &TFormTervane::Sair1Click);
}

QAction *TFormTervane::toolButton(int number) const
{
    // One-based: toolButton(1) is m_btBarra[0]. Numbers outside 1..8 are out of range for at().
    return m_btBarra.at(number - 1);
}

void TFormTervane::createStatusBar()
{
    QStatusBar *barra = statusBar();
    barra->setObjectName(QStringLiteral("BarraStatus"));
    barra->setAccessibleName(QStringLiteral("Barra de status"));
    barra->setSizeGripEnabled(false);

    const QStringList accessibleNames = {QStringLiteral("Painel 1"), QStringLiteral("Painel 2"),
                                         QStringLiteral("Data"), QStringLiteral("Hora")};
    for (int i = 0; i < 4; ++i) {
        m_painel[i] = new QLabel(barra);
        m_painel[i]->setObjectName(QStringLiteral("Painel%1").arg(i + 1));
        m_painel[i]->setAccessibleName(accessibleNames.at(i));
        m_painel[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    // Stretch factors 3 and 2 split the free width between the two message panels 3:2.
    barra->addWidget(m_painel[0], 3);
    barra->addWidget(m_painel[1], 2);
    // Wide enough for a date like "00/00/0000" plus 24 pixels of frame and margin. The time panel
    // gets the same width, so both stay fixed at the right.
    const int clockWidth = fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 24;
    for (int i = 2; i < 4; ++i) {
        m_painel[i]->setAlignment(Qt::AlignCenter);
        m_painel[i]->setMinimumWidth(clockWidth);
        barra->addPermanentWidget(m_painel[i]);
    }
}

void TFormTervane::Timer1Timer()
{
    const QDateTime now = Clock::now();
    m_painel[2]->setText(now.date().toString(QLatin1String(FormatoData)));
    // Brazilian long time format without the zone name that Qt's locale data appends.
    m_painel[3]->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
}

QAction *TFormTervane::itemAt(const QList<int> &path) const
{
    QAction *item = nullptr;
    // Walks one menu level per index, with separators counted as positions. Example: {0, 4} is
    // Cadastros → Usuários because index 3 is the separator. {1, 0} gives nullptr, since Agenda
    // has no submenu and the next level is empty. An empty path also gives nullptr.
    QList<QAction *> level = menuBar()->actions();
    for (int index : path) {
        if (index < 0 || index >= level.size())
            return nullptr;
        item = level.at(index);
        level = item->menu() ? item->menu()->actions() : QList<QAction *>();
    }
    return item;
}

bool TFormTervane::isAlwaysEnabled(const QAction *item) const
{
    return item == m_logoff1 || item == m_sair1;
}

void TFormTervane::disableWorkItems(const QList<QList<int>> &optionPaths)
{
    // In the menu, only the option paths named are touched; other items keep whatever state they
    // had.
    for (QAction *button : std::as_const(m_btBarra))
        button->setEnabled(false);
    for (const QList<int> &path : optionPaths) {
        // value() gives -1 for a path shorter than two entries, and only the first two levels are
        // used. Example: {3, 1, -1, -1, -1} disables the Ferramentas header and Calculadora; {1}
        // disables only Agenda.
        const int n1 = path.value(0, -1);
        const int n2 = path.value(1, -1);
        if (n1 == -1)
            continue;
        QList<QAction *> items = {itemAt({n1})};
        if (n2 != -1)
            items.append(itemAt({n1, n2}));
        for (QAction *item : items) {
            if (item && !isAlwaysEnabled(item))
                item->setEnabled(false);
        }
    }
}

void TFormTervane::disableAllWorkItems()
{
    for (QAction *button : std::as_const(m_btBarra))
        button->setEnabled(false);
    // A std::function rather than a plain lambda, so the lambda can call itself through the
    // captured reference to reach nested submenus.
    const std::function<void(const QList<QAction *> &)> disable = [&](const QList<QAction *> &items) {
        for (QAction *item : items) {
            // Submenu headers are disabled too, which closes their whole branch; separators are
            // skipped.
            if (!isAlwaysEnabled(item) && !item->isSeparator())
                item->setEnabled(false);
            if (item->menu())
                disable(item->menu()->actions());
        }
    };
    disable(menuBar()->actions());
}

void TFormTervane::enableItemPath(const QList<int> &path)
{
    // Each prefix is enabled in turn, header before item. Example: {0, 4, -1, -1, -1} enables
    // Cadastros, then Usuários, then stops at the first -1. A prefix that leads nowhere ends the
    // walk.
    for (qsizetype depth = 1; depth <= path.size() && path.at(depth - 1) != -1; ++depth) {
        QAction *item = itemAt(path.first(depth));
        if (!item)
            return;
        item->setEnabled(true);
    }
}

void TFormTervane::syncToolbarWithMenu()
{
    // Index i of ToolbarItemPaths matches m_btBarra[i]; if the item is missing, its button stays
    // disabled.
    for (qsizetype i = 0; i < ToolbarItemPaths.size(); ++i) {
        const QAction *item = itemAt(ToolbarItemPaths.at(i));
        m_btBarra.at(i)->setEnabled(item && item->isEnabled());
    }
    // btBarra8 opens the site, has no menu item and needs no right.
    toolButton(8)->setEnabled(true);
}

void TFormTervane::setLoginWindowFactory(LoginWindowFactory factory)
{
    m_loginFactory = std::move(factory);
}

QWidget *TFormTervane::openLoginWindow()
{
    // m_loginWindow is a QPointer, so it reads null once the login window has been deleted. An
    // existing window is reused only while it is visible.
    if (m_loginWindow && !m_loginWindow->isHidden())
        return m_loginWindow;
    if (!m_loginFactory)
        return nullptr;
    // The factory may return nullptr; nothing is shown then, and null is returned.
    m_loginWindow = m_loginFactory(this);
    if (m_loginWindow)
        m_loginWindow->show();
    return m_loginWindow;
}

void TFormTervane::setItemOpener(const QString &itemObjectName, WindowOpener opener)
{
    QAction *item = findChild<QAction *>(itemObjectName);
    // Asserts on an unknown name in debug builds; otherwise the call is simply ignored.
    Q_ASSERT_X(item, "setItemOpener", qPrintable(itemObjectName));
    if (!item)
        return;
    // Connections are made only the first time for an item. A second call replaces the opener,
    // which openItemWindow reads at each trigger, so one click never opens two windows.
    if (!m_openers.contains(item)) {
        connect(item, &QAction::triggered, this, [this, item] { openItemWindow(item); });
        // The toolbar button that stands for the same item, found through ToolbarItemPaths, opens
        // the same window.
        for (qsizetype i = 0; i < ToolbarItemPaths.size(); ++i) {
            if (itemAt(ToolbarItemPaths.at(i)) == item)
                connect(m_btBarra.at(i), &QAction::triggered, this, [this, item] { openItemWindow(item); });
        }
    }
    m_openers.insert(item, std::move(opener));
}

void TFormTervane::openItemWindow(QAction *item)
{
    // A copy: a modal window may run long enough for the opener to be replaced meanwhile.
    const WindowOpener opener = m_openers.value(item);
    // Ends here when no opener is registered or when the opener shows its own window.
    QWidget *window = opener ? opener(this) : nullptr;
    if (!window)
        return;
    // The size a window gave itself holds inside the frame too; the frame alone would shrink it to its hint.
    const QSize ownSize = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize();
    QMdiSubWindow *frame = m_mdiArea->addSubWindow(window);
    // Closing the frame deletes it together with the window inside it.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    if (ownSize.isValid())
        frame->resize(ownSize.expandedTo(window->sizeHint()) + frame->sizeHint() - window->sizeHint());
    window->show();
}

void TFormTervane::Logoff1Click()
{
    // Until the login window exists, a log-off only takes the rights away.
    if (!m_loginFactory) {
        disableAllWorkItems();
        return;
    }
    openLoginWindow();
}

void TFormTervane::Sair1Click()
{
    // Only a Yes answer closes, and closing deletes the main window because of WA_DeleteOnClose.
    if (Confirma(QStringLiteral("Deseja sair do sistema ?"), this) == QMessageBox::Yes)
        close();
}

// Each click creates a new calendar window parented to the main window.
void TFormTervane::Calendrio1Click()
{
    (new TFormCalendario(this))->show();
}

// As with the calendar, each click creates a new about box.
void TFormTervane::Sobre1Click()
{
    (new TAboutBox(this))->show();
}

void TFormTervane::btBarra8Click()
{
    // Opens m_siteAddress, which is DefaultSiteAddress unless setSiteAddress changed it.
    AcessarURL(this, m_siteAddress);
}
