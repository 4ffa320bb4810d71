/*
 * Patient search window. It opens its own Clientes cursor reading only the grid's columns and
 * publishes it in AppContext as the current patient cursor. The user finds a patient by phone or
 * code, matched exactly when the field is left, or by name or address, moved to the nearest match
 * on each keystroke; each search first switches the cursor's order to that field. Opening the
 * registry hides this window and gives the registry the same cursor. When the registry is
 * destroyed the window comes back and clears the search fields. On close the window hands the
 * published cursor to another open search window; on destruction it only clears it.
 */
#include "patients/Unit3.h"

#include "kit/Accessibility.h"
#include "frame/AppContext.h"
#include "forms/CursorGridModel.h"
#include "data/Database.h"
#include "kit/FormLayout.h"
#include "kit/GridWidth.h"
#include "kit/KeyPreview.h"
#include "kit/MessageBoxes.h"
#include "kit/MostraFalha.h"
#include "kit/RotinasGerais.h"
#include "data/TableCursor.h"
#include "frame/UTervane.h"
#include "patients/Unit2.h"
#include "kit/UpperLineEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QToolBar>

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace {

const QString TotalCaption = QStringLiteral("Total de pacientes cadastrados: ");

// One grid column: the table field, its header text and its width in pixels.
struct ColumnSpec
{
    const char *field;
    const char *title;
    int width;
};

// Wide enough for what the fields hold; fixed, so that the grid never reads rows to size them.
constexpr ColumnSpec GridColumns[] = {
    {"CodCliente", "Prontuário", 80}, {"Tel1", "Telefone 1", 95},  {"Tel2", "Telefone 2", 95},
    {"Cliente", "Paciente", 250},     {"Endereco", "Endereço", 230}, {"Numero", "Número", 60},
    {"Complemento", "Complemento", 110}, {"Bairro", "Bairro", 150},
};

QLineEdit *createSearchField(const char *name, int maxLength, QWidget *parent)
{
    // A maxLength of 0 means no limit, so the plain constructor is used; only the code field is
    // limited, to 6 characters.
    auto edit = maxLength > 0 ? new UpperLineEdit(maxLength, parent) : new UpperLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TFormProcurar::TFormProcurar(Database &database, QWidget *parent)
    : QWidget(parent)
    , m_database(database)
{
    setObjectName(QStringLiteral("FormProcurar"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Procurar pacientes"));

    m_tbClientes = new TableCursor(database, QStringLiteral("Clientes"), this);
    m_tbClientes->setObjectName(QStringLiteral("tbClientes"));
    // The search reads what its grid shows; the registry and the other windows on this cursor read the
    // rest of the current patient when they ask for it.
    QStringList shown;
    for (const ColumnSpec &column : GridColumns)
        shown.append(QLatin1String(column.field));
    // The field list is the grid's fields joined by ';'. On failure a message is shown but
    // construction continues; the later isOpen checks cover the closed cursor.
    if (!m_tbClientes->setFieldsRead(shown.join(u';')) || !m_tbClientes->open())
        MostraFalha(QStringLiteral("abrir a tabela de pacientes"), m_tbClientes->lastError().text, this);
    // Published even when opening failed.
    AppContext::instance().setTbClientes(m_tbClientes);

    createControls();
    createLayout();

}

TFormProcurar::~TFormProcurar()
{
    // The registry may go down with this window; it must not call back into a half-destroyed one.
    if (m_registry)
        disconnect(m_registry, nullptr, this, nullptr);
    // false: during destruction the cursor is only cleared, never handed to another window.
    forgetCurrentPatient(false);
}

void TFormProcurar::forgetCurrentPatient(bool handOver)
{
    // Another search window may have taken the place since. On close, one that is still open takes it
    // back; while the frame is being destroyed there is nobody to hand it to.
    AppContext &context = AppContext::instance();
    // If another window has published its cursor since, that one is left alone.
    if (context.tbClientes() != m_tbClientes)
        return;
    context.setTbClientes(nullptr);
    if (!handOver || !context.mainWindow())
        return;
    const QList<TFormProcurar *> windows = context.mainWindow()->findChildren<TFormProcurar *>();
    // Every other window with an open cursor is set in turn, so the last match in findChildren's
    // order keeps the place.
    for (TFormProcurar *window : windows) {
        if (window != this && window->m_tbClientes->isOpen())
            context.setTbClientes(window->m_tbClientes);
    }
}

QString TFormProcurar::totalText(int patients)
{
    // A count of 0 or less shows the caption alone; 1250 shows the caption followed by "1250".
    return patients > 0 ? TotalCaption + QString::number(patients) : TotalCaption;
}

void TFormProcurar::createControls()
{
    m_grid = Layouting::browseGrid("GridClientes", this);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    QList<GridColumn> columns;
    for (const ColumnSpec &column : GridColumns)
        columns.append({QLatin1String(column.field), QString::fromUtf8(column.title)});
    m_dsClientes = new CursorGridModel(m_tbClientes, columns, this);
    m_dsClientes->setObjectName(QStringLiteral("dsClientes"));
    m_dsClientes->bindView(m_grid);
    // The widths are set after bindView because the view has no columns until its model is
    // attached.
    for (int i = 0; i < int(std::size(GridColumns)); ++i)
        m_grid->setColumnWidth(i, GridColumns[i].width);
    GridWidth::showAllColumns(m_grid);
    connect(m_grid, &QTableView::doubleClicked, this, &TFormProcurar::GridDblClick);
    auto deleteKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), m_grid);
    deleteKey->setObjectName(QStringLiteral("GridDeleteShortcut"));
    // Ctrl+Delete works only while the grid has the focus.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &TFormProcurar::GridCtrlDelete);

    m_edProcTel = createSearchField("edProcTel", 0, this);
    m_edProcNome = createSearchField("edProcNome", 0, this);
    m_edProcEnd = createSearchField("edProcEnd", 0, this);
    m_edProcCod = createSearchField("edProcCod", 6, this);
    // textEdited fires only on user edits, not on clear(), so btNovaProcuraClick does not start a
    // search.
    connect(m_edProcNome, &QLineEdit::textEdited, this,
            [this](const QString &text) { searchNearest(QStringLiteral("Cliente"), text); });
    connect(m_edProcEnd, &QLineEdit::textEdited, this,
            [this](const QString &text) { searchNearest(QStringLiteral("Endereco"), text); });
    connect(qApp, &QApplication::focusChanged, this, &TFormProcurar::searchFieldLeft);

    m_btNovoPaciente = Layouting::pushButton("btNovoPaciente", QStringLiteral("F8-Novo Paciente"), this);
    m_btNovaProcura = Layouting::pushButton("btNovaProcura", QStringLiteral("F9-Nova Procura"), this);
    m_btFechar = Layouting::pushButton("btFechar", QStringLiteral("ESC - Fechar"), this);
    connect(m_btNovoPaciente, &QPushButton::clicked, this, &TFormProcurar::btNovoPacienteClick);
    connect(m_btNovaProcura, &QPushButton::clicked, this, &TFormProcurar::btNovaProcuraClick);
    connect(m_btFechar, &QPushButton::clicked, this, &TFormProcurar::btFecharClick);

    m_lbTotal = new QLabel(this);
    m_lbTotal->setObjectName(QStringLiteral("lbTotal"));

    m_keys = new KeyPreview(this);
    m_keys->bindKey(Qt::Key_F8, m_btNovoPaciente);
    m_keys->bindKey(Qt::Key_F9, m_btNovaProcura);
    // Enter on the grid opens the current patient; Enter in any search field moves to the grid.
    m_keys->setEnterAction(m_grid, [this] { openRegistry(TFormCli::Opening::CurrentPatient); });
    for (QWidget *field : {m_edProcTel, m_edProcNome, m_edProcEnd, m_edProcCod})
        m_keys->setEnterFocus(field, m_grid);
    m_keys->addArrowRing({m_edProcTel, m_edProcCod, m_edProcNome, m_edProcEnd});
}

void TFormProcurar::createLayout()
{
    using namespace Layouting;
    Column{
        m_grid,
        Row{Form{"&Telefone:", m_edProcTel, "&Nome:", m_edProcNome},
            Form{"&Endereço:", m_edProcEnd, "&Prontuário:", m_edProcCod}},
        Row{m_btNovoPaciente, m_btNovaProcura, m_btFechar, Stretch(), m_lbTotal},
    }.attachTo(this);
    setTabOrder(m_grid, m_edProcTel);
    setTabOrder(m_edProcTel, m_edProcNome);
    setTabOrder(m_edProcNome, m_edProcEnd);
    setTabOrder(m_edProcEnd, m_edProcCod);
    setTabOrder(m_edProcCod, m_btNovoPaciente);
    setTabOrder(m_btNovoPaciente, m_btNovaProcura);
    setTabOrder(m_btNovaProcura, m_btFechar);
    Accessibility::nameControls(this);
    // The window opens at least 1100 by 520 pixels.
    resize(sizeHint().expandedTo(QSize(1100, 520)));
}

bool TFormProcurar::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        // When the window is put into an MDI frame, it starts watching that frame for activation.
        watchFrame(qobject_cast<QMdiSubWindow *>(parentWidget()));
        break;
    case QEvent::WindowActivate:
        // Without a frame, the window's own activation is used; inside a frame, the frame's state
        // change is used instead.
        if (!m_frame)
            becameActive();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TFormProcurar::watchFrame(QMdiSubWindow *frame)
{
    if (!frame || frame == m_frame)
        return;
    m_frame = frame;
    // The title bar keeps only the minimize button.
    frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowMinimizeButtonHint);
    connect(frame, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                // Reacts only to a change from inactive to active, not to other state changes.
                if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                    becameActive();
            });
}

QWidget *TFormProcurar::frame()
{
    // The MDI frame when there is one, otherwise the window itself; this is what gets hidden and
    // shown around the registry.
    return m_frame ? static_cast<QWidget *>(m_frame) : this;
}

void TFormProcurar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shows from the window system, such as restoring, change nothing. The show from
    // registryClosed is not spontaneous, so it refreshes the total and the focus.
    if (event->spontaneous())
        return;
    if (m_frame)
        m_frame->move(0, 0);
    m_lbTotal->setText(totalText(m_tbClientes->isOpen() ? m_tbClientes->recordCount() : 0));
    m_edProcTel->setFocus();
}

void TFormProcurar::becameActive()
{
    // Becoming active while visible clears the search fields and puts the focus on the phone
    // field.
    if (isVisible())
        btNovaProcuraClick();
}

void TFormProcurar::searchFieldLeft(QWidget *old, QWidget *now)
{
    // Only a move to another control of this window: a message box or another window taking the
    // focus is not the user leaving the field.
    if (!now || !isAncestorOf(now))
        return;
    if (old == m_edProcTel)
        edProcTelExit();
    else if (old == m_edProcCod)
        edProcCodExit();
}

bool TFormProcurar::useOrder(const QString &fields)
{
    // An empty order list means the cursor is in primary-key order. The case-insensitive
    // comparison avoids reordering when the wanted order is already in use.
    QStringList current = m_tbClientes->orderFields();
    if (current.isEmpty())
        current = m_tbClientes->tableDef().primaryKey;
    if (current.join(u';').compare(fields, Qt::CaseInsensitive) == 0)
        return true;
    if (m_tbClientes->setOrderByFields(fields))
        return true;
    MostraFalha(QStringLiteral("ordenar os pacientes"), m_tbClientes->lastError().text, this);
    return false;
}

void TFormProcurar::refuse(const QString &message, QLineEdit *field)
{
    Mensagem(message, this);
    field->setFocus();
}

void TFormProcurar::edProcTelExit()
{
    const QString phone = m_edProcTel->text();
    if (phone.isEmpty())
        return;
    // Tel1 is tried first, then Tel2, each with its own order. When neither matches, the cursor
    // stays ordered by Tel2.
    for (const QString &field : {QStringLiteral("Tel1"), QStringLiteral("Tel2")}) {
        if (!useOrder(field))
            return;
        // On a match the cursor is already on that patient, so the grid only needs the focus.
        if (m_tbClientes->findKey({phone})) {
            m_grid->setFocus();
            return;
        }
        // findKey returns false both for no match and for an error; lastError tells the two apart.
        if (m_tbClientes->lastError().isError()) {
            MostraFalha(QStringLiteral("procurar o telefone"), m_tbClientes->lastError().text, this);
            return;
        }
    }
    refuse(QStringLiteral("Este telefone não está cadastrado !"), m_edProcTel);
}

void TFormProcurar::edProcCodExit()
{
    const QString code = m_edProcCod->text();
    // A failed useOrder has already shown its own message.
    if (code.isEmpty() || !useOrder(QStringLiteral("CodCliente")))
        return;
    // A found code leaves the focus where the user moved it.
    if (m_tbClientes->findKey({code}))
        return;
    if (m_tbClientes->lastError().isError()) {
        // A text that is not a number: the table's conversion error, already in the user's words.
        MostraErro(m_tbClientes->lastError().text, this);
        m_edProcCod->setFocus();
        return;
    }
    refuse(QStringLiteral("Este código não está cadastrado !"), m_edProcCod);
}

void TFormProcurar::searchNearest(const QString &field, const QString &text)
{
    if (!useOrder(field))
        return;
    // An emptied field goes back to the first row in that order; otherwise the cursor moves to the
    // nearest match.
    if (!(text.isEmpty() ? m_tbClientes->first() : m_tbClientes->findNearest({text})))
        MostraFalha(QStringLiteral("procurar o paciente"), m_tbClientes->lastError().text, this);
}

void TFormProcurar::btNovaProcuraClick()
{
    // Clearing is no search: the grid keeps its row and order.
    for (QLineEdit *field : {m_edProcTel, m_edProcNome, m_edProcEnd, m_edProcCod})
        field->clear();
    m_edProcTel->setFocus();
}

void TFormProcurar::btNovoPacienteClick()
{
    openRegistry(TFormCli::Opening::NewPatient);
}

void TFormProcurar::GridDblClick()
{
    openRegistry(TFormCli::Opening::CurrentPatient);
}

void TFormProcurar::openRegistry(TFormCli::Opening opening)
{
    // Only one registry at a time per search window.
    if (m_registry)
        return;
    // Published again, because another search window may have taken the place since.
    AppContext::instance().setTbClientes(m_tbClientes);
    frame()->hide();
    TFormTervane *mainWindow = AppContext::instance().mainWindow();
    QMdiArea *area = m_frame ? m_frame->mdiArea() : nullptr;
    // Inside an MDI area the registry is parented to the main window and then placed in its own
    // subwindow, so it does not go down with this window. Otherwise it is a separate top-level
    // window owned by this one, which is why the destructor disconnects it.
    auto registry = new TFormCli(m_database, m_tbClientes, opening, area ? static_cast<QWidget *>(mainWindow) : this);
    registry->setAttribute(Qt::WA_DeleteOnClose);
    m_registry = registry;
    // Listening for destroyed, not for a close, brings this window back whatever way the registry
    // goes away.
    connect(registry, &QObject::destroyed, this, &TFormProcurar::registryClosed);
    if (area) {
        QMdiSubWindow *registryFrame = area->addSubWindow(registry);
        registryFrame->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        registry->setWindowFlag(Qt::Window);
    }
    registry->show();
}

void TFormProcurar::registryClosed()
{
    frame()->show();
    // Inside an area the frame is made the active subwindow again; otherwise the window itself is
    // activated.
    if (m_frame && m_frame->mdiArea())
        m_frame->mdiArea()->setActiveSubWindow(m_frame);
    else
        activateWindow();
    // Coming back counts as becoming active again, whether or not the platform says so.
    becameActive();
}

void TFormProcurar::GridCtrlDelete()
{
    // An empty table has nothing to delete.
    if (m_tbClientes->isEmpty())
        return;
    MessageBoxRequest box;
    box.caption = QStringLiteral("Confirmação");
    box.text = QStringLiteral("Delete record?");
    box.icon = QMessageBox::Question;
    box.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    // Cancel is the default, so pressing Enter on the question does not delete.
    box.defaultButton = QMessageBox::Cancel;
    box.owner = this;
    if (MessageBoxes::show(box) != QMessageBox::Ok)
        return;
    if (!m_tbClientes->deleteRecord())
        MostraFalha(QStringLiteral("excluir o paciente"), m_tbClientes->lastError().text, this);
}

void TFormProcurar::btFecharClick()
{
    m_tbClientes->close();
    // closeWindow ends up in closeEvent, which closes the cursor again and releases the published
    // cursor.
    m_keys->closeWindow();
}

void TFormProcurar::closeEvent(QCloseEvent *event)
{
    m_tbClientes->close();
    // true: on close, another open search window takes over the published cursor; the loop skips
    // this window.
    forgetCurrentPatient(true);
    // Restores the main toolbar through the m_mainToolBar member.
    m_mainToolBar.restore();
    QWidget::closeEvent(event);
}
