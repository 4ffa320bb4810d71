/*
 * Runs a window's record tool bar of include, delete, alter, save, cancel and print buttons plus a
 * record navigator. Each handler drives the main cursor, its field binder and any companion
 * cursors in a fixed order, and calls the optional steps in m_steps at set points so a window can
 * add checks or replace an action. RecordButtons switches between the browsing group (navigator,
 * include, delete, alter, print) and the editing group (save, cancel). An optional date picker
 * shows the row's date and takes a new one only while including.
 */
#include "forms/RecordTab.h"

#include "data/TableCursor.h"
#include "forms/FieldBinder.h"
#include "forms/GuardedEdit.h"
#include "forms/RecordNavigator.h"
#include "kit/FormLayout.h"
#include "kit/KeyPreview.h"
#include "kit/MostraFalha.h"
#include "kit/RecordButtons.h"
#include "kit/RotinasGerais.h"

#include <QDate>
#include <QDateEdit>
#include <QLayout>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

using namespace Kit;
using namespace Data;

namespace Forms {

namespace {

// The standard pictures of the six buttons, in the order of RecordTab::Button.
constexpr std::array<QStyle::StandardPixmap, 6> Pictures = {
    QStyle::SP_FileIcon,         QStyle::SP_TrashIcon,          QStyle::SP_FileDialogDetailedView,
    QStyle::SP_DialogSaveButton, QStyle::SP_DialogCancelButton, QStyle::SP_FileDialogContentsView};
// Hints of the six buttons, indexed by RecordTab::Button, used only by the icon-only constructor.
const std::array<QString, 6> Verbs = {QStringLiteral("Incluir"), QStringLiteral("Excluir"),
                                      QStringLiteral("Alterar"), QStringLiteral("Gravar"),
                                      QStringLiteral("Cancelar"), QStringLiteral("Imprimir")};

} // namespace

// Icon-only form: all six buttons are created, each with a standard picture and its verb as the
// hint.
RecordTab::RecordTab(TableCursor *cursor, FieldBinder *binder, const ButtonNames &names, QWidget *owner)
    : QObject(owner)
    , m_cursor(cursor)
    , m_binder(binder)
    , m_owner(owner)
{
    // The tool bar is named after the include button's name plus "Barra".
    createToolBar(names.at(Incluir) + QStringLiteral("Barra"), Qt::ToolButtonIconOnly, nullptr);
    for (int button = Incluir; button <= Imprimir; ++button)
        m_buttons[button] = createButton({names.at(button), QString(), Verbs.at(button)}, Pictures.at(button));
    finishButtons();
}

// Text form: a button whose spec has an empty name is not created, and a picture of -1 means no
// icon is drawn.
RecordTab::RecordTab(TableCursor *cursor, FieldBinder *binder, const ButtonSpecs &buttons, QWidget *owner,
                     QWidget *buttonRow)
    : QObject(owner)
    , m_cursor(cursor)
    , m_binder(binder)
    , m_owner(owner)
{
    createToolBar(buttons.at(Incluir).name + QStringLiteral("Barra"), Qt::ToolButtonTextOnly, buttonRow);
    for (int button = Incluir; button <= Imprimir; ++button) {
        if (!buttons.at(button).name.isEmpty())
            m_buttons[button] = createButton(buttons.at(button), -1);
    }
    finishButtons();
}

void RecordTab::createToolBar(const QString &name, Qt::ToolButtonStyle style, QWidget *buttonRow)
{
    QToolBar *toolBar = nullptr;
    if (buttonRow) {
        // A given button row is used as the container, and the navigator then goes into its
        // layout, so that row needs a layout.
        m_toolBar = buttonRow;
    } else {
        m_toolBar = toolBar = new QToolBar(m_owner);
        toolBar->setObjectName(name);
        toolBar->setToolButtonStyle(style);
    }
    m_navigator = new RecordNavigator(m_cursor, m_toolBar);
    m_navigator->setHints({QStringLiteral("Primeiro"), QStringLiteral("Anterior"), QStringLiteral("Próximo"),
                           QStringLiteral("Último")});
    if (toolBar)
        toolBar->addWidget(m_navigator);
    else
        m_toolBar->layout()->addWidget(m_navigator);
    // The separator between navigator and buttons is only added to a tool bar with icon-only
    // buttons.
    if (toolBar && style == Qt::ToolButtonIconOnly)
        toolBar->addSeparator();
}

QToolButton *RecordTab::createButton(const ButtonSpec &spec, int picture)
{
    // The standard picture is drawn only when there is no caption and a picture index was given; a
    // drawn button gets no text.
    const bool drawn = spec.caption.isEmpty() && picture >= 0;
    QToolButton *button = Layouting::toolButton(spec.name, drawn ? QString() : spec.caption, spec.hint, m_toolBar);
    if (drawn)
        button->setIcon(m_owner->style()->standardIcon(QStyle::StandardPixmap(picture), nullptr, m_owner));
    return button;
}

void RecordTab::finishButtons()
{
    // The handler order must match Button from Incluir to Cancelar, since the loop indexes both
    // arrays with the same value.
    const std::array<void (RecordTab::*)(), 5> handlers = {&RecordTab::incluir, &RecordTab::excluir,
                                                           &RecordTab::alterar, &RecordTab::gravar,
                                                           &RecordTab::cancelar};
    for (int button = Incluir; button <= Cancelar; ++button) {
        if (m_buttons[button])
            connect(m_buttons[button], &QToolButton::clicked, this, handlers.at(button));
    }
    if (m_buttons[Imprimir]) {
        connect(m_buttons[Imprimir], &QToolButton::clicked, this, [this] {
            if (m_steps.print)
                m_steps.print();
        });
    }

    // The navigator joins the browsing group as one widget, so all four of its buttons are
    // switched together.
    m_states = new RecordButtons(this);
    QList<QObject *> browsing{m_navigator};
    for (Button button : {Incluir, Excluir, Alterar, Imprimir}) {
        if (m_buttons[button])
            browsing.append(m_buttons[button]);
    }
    m_states->addBrowsing(browsing);
    m_states->addEditing({m_buttons[Gravar], m_buttons[Cancelar]});
}

// An extra button counts as a browsing button, so it is switched off while a row is being edited.
QToolButton *RecordTab::addButton(const QString &name, const QString &caption, const QString &hint,
                                  const std::function<void()> &clicked, int picture)
{
    QToolButton *button = createButton({name, caption, hint}, picture);
    if (clicked)
        connect(button, &QToolButton::clicked, this, clicked);
    m_states->addBrowsing({button});
    return button;
}

void RecordTab::addSeparator()
{
    // A QToolBar takes a real separator; a plain button row gets an 8-pixel fixed spacer in its
    // layout.
    if (auto toolBar = qobject_cast<QToolBar *>(m_toolBar))
        toolBar->addSeparator();
    else
        m_toolBar->layout()->addItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

void RecordTab::setHint(Button button, const QString &hint)
{
    if (!m_buttons.at(button))
        return;
    m_buttons.at(button)->setToolTip(hint);
    m_buttons.at(button)->setAccessibleName(hint);
}

bool RecordTab::isEditing() const
{
    return m_states->isEditing();
}

// The picker is disabled at first, because setEditing enables it only while a row is being
// included.
void RecordTab::setDatePicker(QDateEdit *picker, const QString &dateField)
{
    m_picker = picker;
    m_dateField = dateField;
    picker->setEnabled(false);
    if (m_cursor)
        connect(m_cursor, &TableCursor::currentRowChanged, this, &RecordTab::showRowDate);
    showRowDate();
}

QDateEdit *RecordTab::datePicker() const
{
    return m_picker;
}

// An invalid date leaves the picker showing whatever date it had before.
void RecordTab::showRowDate()
{
    if (!m_picker || !m_cursor || !m_cursor->isOpen() || m_cursor->isEmpty())
        return;
    const QDate date = m_cursor->value(m_dateField).toDate();
    if (date.isValid())
        m_picker->setDate(date);
}

void RecordTab::addCompanion(TableCursor *row, FieldBinder *binder)
{
    m_companions.append({row, binder});
}

void RecordTab::bindKey(KeyPreview *keys, Button button, int key)
{
    if (m_buttons.at(button))
        keys->bindKey(key, m_buttons.at(button));
}

void RecordTab::showError(const QString &text)
{
    MostraErro(text, m_owner);
}

// With a row name set, the failure title is the verb and that name, e.g. "gravar" followed by the
// name; without one the plain error box is used.
void RecordTab::showFailure(const QString &verb, const QString &text)
{
    if (m_rowName.isEmpty())
        showError(text);
    else
        MostraFalha(verb + u' ' + m_rowName, text, m_owner);
}

void RecordTab::focus(QWidget *widget)
{
    if (widget)
        widget->setFocus();
}

// Companions that are already out of browse are skipped. When one refuses the edit, every
// companion before it in the list is cancelled, then the error is shown and false comes back, so
// the caller starts nothing.
bool RecordTab::editCompanions()
{
    for (qsizetype i = 0; i < m_companions.size(); ++i) {
        TableCursor *row = m_companions.at(i).row;
        if (!row || row->state() != TableCursor::State::Browse)
            continue;
        if (!row->edit()) {
            const QString text = row->lastError().text;
            for (qsizetype j = 0; j < i; ++j) {
                if (TableCursor *taken = m_companions.at(j).row)
                    taken->cancel();
            }
            showError(text);
            return false;
        }
    }
    return true;
}

// Each companion's binder reverts even when its cursor was already in browse.
void RecordTab::cancelCompanions()
{
    for (const Companion &companion : std::as_const(m_companions)) {
        if (companion.row && companion.row->state() != TableCursor::State::Browse)
            companion.row->cancel();
        if (companion.binder)
            companion.binder->revert();
    }
}

// The picker takes input only when editing and including, so an alteration cannot change the row's
// date.
void RecordTab::setEditing(bool editing, bool including)
{
    m_states->setState(editing ? RecordButtons::Editing : RecordButtons::Browsing);
    if (m_picker)
        m_picker->setEnabled(editing && including);
}

// Companions go into edit before the insert so a refusal stops the include early; a failed insert
// or an inserted step that answers false cancels them again.
void RecordTab::incluir()
{
    if (!m_cursor || isEditing())
        return;
    if (!editCompanions())
        return;
    if (!m_cursor->insert()) {
        const QString text = m_cursor->lastError().text;
        cancelCompanions();
        showFailure(QStringLiteral("incluir"), text);
        return;
    }
    if (m_steps.inserted && !m_steps.inserted()) {
        m_cursor->cancel();
        cancelCompanions();
        return;
    }
    setEditing(true, true);
    if (m_picker)
        m_picker->setDate(QDate::currentDate());
    if (m_steps.editing)
        m_steps.editing(true);
    // The insert focus wins; without one the picker gets the focus, and focus does nothing when
    // both are null.
    focus(m_insertFocus ? m_insertFocus : m_picker);
}

void RecordTab::alterar()
{
    if (!m_cursor || isEditing())
        return;
    // Editing an empty list would start a row without the page's fixed values: include it properly.
    if (m_cursor->isEmpty())
        return m_steps.emptyEdit ? m_steps.emptyEdit() : incluir();
    if (!editCompanions())
        return;
    if (!editRow()) {
        cancelCompanions();
        return;
    }
    setEditing(true, false);
    showRowDate();
    if (m_steps.editing)
        m_steps.editing(false);
    focus(m_editFocus);
}

// When a row-in-use text is set the edit goes through editGuarded, which shows that text for
// locked or engine errors; otherwise any refusal goes through showFailure.
bool RecordTab::editRow()
{
    if (!m_rowInUseText.isEmpty())
        return editGuarded(*m_cursor, m_rowInUseText, m_owner);
    if (m_cursor->edit())
        return true;
    showFailure(QStringLiteral("alterar"), m_cursor->lastError().text);
    return false;
}

// A post step replaces both the cursor post and this error handling; a postFailed step that
// answers true means it has already reported the error.
bool RecordTab::postRow()
{
    if (m_steps.post)
        return m_steps.post();
    if (m_cursor->post())
        return true;
    const DataError error = m_cursor->lastError();
    if (!m_steps.postFailed || !m_steps.postFailed(error))
        showFailure(QStringLiteral("gravar"), error.text);
    return false;
}

// The order is: check step, main binder commit, companion binder commits, beforePost step, picker
// date, main post, then companion posts. Any false before the main post leaves everything in edit
// for the user to correct.
void RecordTab::gravar()
{
    if (!m_cursor || !isEditing())
        return;
    if (m_steps.check && !m_steps.check())
        return;
    if (m_binder && !m_binder->commit())
        return;
    for (const Companion &companion : std::as_const(m_companions)) {
        if (companion.binder && !companion.binder->commit())
            return;
    }
    if (m_steps.beforePost && !m_steps.beforePost())
        return;
    if (m_picker && !m_cursor->setValue(m_dateField, m_picker->date())) {
        showFailure(QStringLiteral("gravar"), m_cursor->lastError().text);
        return;
    }
    // Read before postRow, which may change the cursor's state, so included still learns the row
    // was new.
    const bool including = m_cursor->state() == TableCursor::State::Insert;
    if (!postRow())
        return;
    // Companions are posted after the main row; one that fails is cancelled and reverted on its
    // own, and the main row stays written.
    for (const Companion &companion : std::as_const(m_companions)) {
        if (companion.row && companion.row->state() != TableCursor::State::Browse && !companion.row->post()) {
            showError(companion.row->lastError().text);
            companion.row->cancel();
            if (companion.binder)
                companion.binder->revert();
        }
    }
    setEditing(false, false);
    showRowDate();
    Q_EMIT rowsWritten();
    if (including && m_steps.included)
        m_steps.included();
    if (m_steps.saved)
        m_steps.saved();
}

// The cursor is cancelled first, then the binder shows the restored row and companions are rolled
// back.
void RecordTab::cancelar()
{
    if (!m_cursor)
        return;
    m_cursor->cancel();
    if (m_binder)
        m_binder->revert();
    cancelCompanions();
    setEditing(false, false);
    showRowDate();
    if (m_steps.cancelled)
        m_steps.cancelled();
}

// The deleted step runs after each path, including an empty list and a "No" answer to the
// confirmation.
void RecordTab::excluir()
{
    if (!m_cursor || isEditing())
        return;
    if (m_cursor->isEmpty() && m_steps.emptyDelete) {
        m_steps.emptyDelete();
    } else if (m_cursor->isEmpty()) {
        m_cursor->deleteRecord(); // says that there is no row to delete
        showError(m_cursor->lastError().text);
    } else if (ConfirmaExclusao(m_owner) == QMessageBox::Yes) {
        // With a remove step its result decides rowsWritten, and a failure shows nothing here.
        if (m_steps.remove ? m_steps.remove() : m_cursor->deleteRecord())
            Q_EMIT rowsWritten();
        else if (!m_steps.remove)
            showFailure(QStringLiteral("excluir"), m_cursor->lastError().text);
    }
    if (m_steps.deleted)
        m_steps.deleted();
}

// Leaves editing without running any step, and without showing the row's date again.
void RecordTab::abandon()
{
    if (!isEditing())
        return;
    if (m_cursor)
        m_cursor->cancel();
    cancelCompanions();
    setEditing(false, false);
}

} // namespace Forms
