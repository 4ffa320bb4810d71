/*
 * Shows and edits the shared notice board held in the single row of the `avisos` table. The
 * constructor builds the controls, binds the memo to the `Avisos` field, sets up the buttons and
 * keys, and opens the table. `BitBtn1Click` takes the row for editing and `btGravarClick` writes
 * the bound text back and posts it. `closeEvent` cancels before closing, so an edit that was not
 * saved is dropped. `RecordButtons` decides which buttons work while browsing and which while
 * editing.
 */
#include "agenda/UAvisos.h"

#include "data/TableCursor.h"
#include "forms/FieldBinder.h"
#include "forms/GuardedEdit.h"
#include "kit/Accessibility.h"
#include "kit/FormLayout.h"
#include "kit/KeyPreview.h"
#include "kit/RecordButtons.h"
#include "kit/RotinasGerais.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Kit;
using namespace Data;
using namespace Forms;

TFormAvisos::TFormAvisos(Database &database, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormAvisos"));
    // Deleted when closed, so each opener builds a new board.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Avisos"));

    m_tbAvisos = new TableCursor(database, QStringLiteral("avisos"), this);
    m_tbAvisos->setObjectName(QStringLiteral("tbAvisos"));

    m_qdAvisos = new QPlainTextEdit(this);
    m_qdAvisos->setObjectName(QStringLiteral("qdAvisos"));
    m_qdAvisos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // These buttons are enabled by `m_states` according to whether the row is being browsed or
    // edited.
    m_bitBtn1 = Layouting::pushButton("BitBtn1", QStringLiteral("Al&terar"), this);
    m_btGravar = Layouting::pushButton("btGravar", QStringLiteral("&Gravar"), this);
    m_btFechar = Layouting::pushButton("btFechar", QStringLiteral("&Fechar"), this);
    connect(m_bitBtn1, &QPushButton::clicked, this, &TFormAvisos::BitBtn1Click);
    connect(m_btGravar, &QPushButton::clicked, this, &TFormAvisos::btGravarClick);

    m_binder = new FieldBinder(m_tbAvisos, this);
    m_binder->bindMemo(m_qdAvisos, QStringLiteral("Avisos"));
    m_states = new RecordButtons(this);
    m_states->addBrowsing({m_bitBtn1, m_btFechar});
    m_states->addEditing({m_btGravar});
    m_keys = new KeyPreview(this);
    m_keys->addMemo(m_qdAvisos);
    // F12 presses Gravar.
    m_keys->bindKey(Qt::Key_F12, m_btGravar);
    connect(m_btFechar, &QPushButton::clicked, this, [this] { m_keys->closeWindow(); });

    using namespace Layouting;
    Column{m_qdAvisos, Row{m_bitBtn1, m_btGravar, Stretch(), m_btFechar}}.attachTo(this);
    Accessibility::nameControls(this);
    resize(480, 360);

    openTable();
}

void TFormAvisos::openTable()
{
    if (!m_tbAvisos->open()) {
        MostraErro(QStringLiteral("Não foi possível abrir o quadro de avisos: ") + m_tbAvisos->lastError().text, this);
        return;
    }
    // The board always has its one row: the first window on an empty table makes it.
    if (m_tbAvisos->isEmpty() && !(m_tbAvisos->insert() && m_tbAvisos->post())) {
        MostraErro(QStringLiteral("Não foi possível criar o quadro de avisos: ") + m_tbAvisos->lastError().text, this);
        m_tbAvisos->cancel();
    }
}

void TFormAvisos::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_qdAvisos->setFocus();
}

void TFormAvisos::closeEvent(QCloseEvent *event)
{
    // Cancelling before closing drops any edit in progress, so unsaved text never reaches the
    // table.
    m_tbAvisos->cancel();
    m_tbAvisos->close();
    QWidget::closeEvent(event);
}

void TFormAvisos::BitBtn1Click()
{
    // When the row cannot be taken for editing, the window stays in browsing and the memo stays
    // read-only.
    if (!editGuarded(*m_tbAvisos, QStringLiteral("Registro está sendo usado..."), this))
        return;
    m_states->setState(RecordButtons::Editing);
    m_qdAvisos->setFocus();
}

void TFormAvisos::btGravarClick()
{
    // The binder must hand the memo's text to the cursor before the row is posted; if that fails,
    // nothing is posted and the window stays editing.
    if (!m_binder->commit())
        return;
    if (!m_tbAvisos->post()) {
        MostraErro(QStringLiteral("Não foi possível gravar os avisos: ") + m_tbAvisos->lastError().text, this);
        return;
    }
    m_states->setState(RecordButtons::Browsing);
    m_qdAvisos->setFocus();
}
