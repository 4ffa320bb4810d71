#include "forms/RecordTab.h"

#include "data/TableCursor.h"
#include "forms/FieldBinder.h"
#include "forms/RecordNavigator.h"
#include "kit/KeyPreview.h"
#include "kit/RecordButtons.h"
#include "kit/RotinasGerais.h"

#include <QDate>
#include <QDateEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

RecordTab::RecordTab(TableCursor *cursor, FieldBinder *binder, const ButtonNames &names, QWidget *owner)
    : QObject(owner)
    , m_cursor(cursor)
    , m_binder(binder)
    , m_owner(owner)
{
    m_toolBar = new QToolBar(owner);
    m_toolBar->setObjectName(names.at(Incluir) + QStringLiteral("Barra"));
    m_navigator = new RecordNavigator(cursor, m_toolBar);
    m_navigator->setHints({QStringLiteral("Primeiro"), QStringLiteral("Anterior"), QStringLiteral("Próximo"),
                           QStringLiteral("Último")});
    m_toolBar->addWidget(m_navigator);
    m_toolBar->addSeparator();
    m_buttons[Incluir] = addButton(names.at(Incluir), QStringLiteral("Incluir"), QStyle::SP_FileIcon,
                                   &RecordTab::incluir);
    m_buttons[Excluir] = addButton(names.at(Excluir), QStringLiteral("Excluir"), QStyle::SP_TrashIcon,
                                   &RecordTab::excluir);
    m_buttons[Alterar] = addButton(names.at(Alterar), QStringLiteral("Alterar"),
                                   QStyle::SP_FileDialogDetailedView, &RecordTab::alterar);
    m_buttons[Gravar] = addButton(names.at(Gravar), QStringLiteral("Gravar"), QStyle::SP_DialogSaveButton,
                                  &RecordTab::gravar);
    m_buttons[Cancelar] = addButton(names.at(Cancelar), QStringLiteral("Cancelar"),
                                    QStyle::SP_DialogCancelButton, &RecordTab::cancelar);
    m_buttons[Imprimir] = addButton(names.at(Imprimir), QStringLiteral("Imprimir"),
                                    QStyle::SP_FileDialogContentsView, nullptr);
    connect(m_buttons[Imprimir], &QToolButton::clicked, this, [this] {
        if (m_steps.print)
            m_steps.print();
    });

    m_states = new RecordButtons(this);
    m_states->addBrowsing({m_navigator, m_buttons[Incluir], m_buttons[Excluir], m_buttons[Alterar],
                           m_buttons[Imprimir]});
    m_states->addEditing({m_buttons[Gravar], m_buttons[Cancelar]});
}

QToolButton *RecordTab::addButton(const QString &name, const QString &hint, int icon,
                                  void (RecordTab::*handler)())
{
    auto button = new QToolButton(m_toolBar);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(m_owner->style()->standardIcon(QStyle::StandardPixmap(icon), nullptr, m_owner));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    m_toolBar->addWidget(button);
    if (handler)
        connect(button, &QToolButton::clicked, this, handler);
    return button;
}

void RecordTab::setHint(Button button, const QString &hint)
{
    m_buttons.at(button)->setToolTip(hint);
    m_buttons.at(button)->setAccessibleName(hint);
}

bool RecordTab::isEditing() const
{
    return m_states->isEditing();
}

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
    keys->bindKey(key, m_buttons.at(button));
}

void RecordTab::showError(const QString &text)
{
    MostraErro(text, m_owner);
}

void RecordTab::focus(QWidget *widget)
{
    if (widget)
        widget->setFocus();
}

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

void RecordTab::cancelCompanions()
{
    for (const Companion &companion : std::as_const(m_companions)) {
        if (companion.row && companion.row->state() != TableCursor::State::Browse)
            companion.row->cancel();
        if (companion.binder)
            companion.binder->revert();
    }
}

void RecordTab::setEditing(bool editing, bool including)
{
    m_states->setState(editing ? RecordButtons::Editing : RecordButtons::Browsing);
    if (m_picker)
        m_picker->setEnabled(editing && including);
}

void RecordTab::incluir()
{
    if (!m_cursor || isEditing())
        return;
    if (!editCompanions())
        return;
    if (!m_cursor->insert()) {
        const QString text = m_cursor->lastError().text;
        cancelCompanions();
        showError(text);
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
    focus(m_insertFocus ? m_insertFocus : m_picker);
}

void RecordTab::alterar()
{
    if (!m_cursor || isEditing())
        return;
    // Editing an empty list would start a row without the page's fixed values: include it properly.
    if (m_cursor->isEmpty())
        return incluir();
    if (!editCompanions())
        return;
    if (!m_cursor->edit()) {
        const QString text = m_cursor->lastError().text;
        cancelCompanions();
        showError(text);
        return;
    }
    setEditing(true, false);
    showRowDate();
    if (m_steps.editing)
        m_steps.editing(false);
    focus(m_editFocus);
}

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
        showError(m_cursor->lastError().text);
        return;
    }
    if (!m_cursor->post()) {
        showError(m_cursor->lastError().text);
        return;
    }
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
    if (m_steps.saved)
        m_steps.saved();
}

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

void RecordTab::excluir()
{
    if (!m_cursor || isEditing())
        return;
    if (m_cursor->isEmpty()) {
        m_cursor->deleteRecord(); // says that there is no row to delete
        showError(m_cursor->lastError().text);
    } else if (ConfirmaExclusao(m_owner) == QMessageBox::Yes) {
        if (m_cursor->deleteRecord())
            Q_EMIT rowsWritten();
        else
            showError(m_cursor->lastError().text);
    }
    if (m_steps.deleted)
        m_steps.deleted();
}

void RecordTab::abandon()
{
    if (!isEditing())
        return;
    if (m_cursor)
        m_cursor->cancel();
    cancelCompanions();
    setEditing(false, false);
}
