/*
 * Builds a floating search box over a TableCursor of professionals: each change of the typed text
 * moves the cursor to the nearest name, and Escape, Return or Enter close the box, which then
 * deletes itself.
 */
#include "clinical/UProcMedicos.h"

#include "data/TableCursor.h"
#include "kit/FormLayout.h"
#include "kit/UpperLineEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

using namespace Kit;
using namespace Data;

TFormProcMedicos::TFormProcMedicos(TableCursor *tbMedicos, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_tbMedicos(tbMedicos)
{
    setObjectName(QStringLiteral("FormProcMedicos"));
    // The box is deleted on close, and the cursor pointer is guarded, so a cursor destroyed first
    // makes edNomeChange do nothing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Procurar Profissional de Saúde"));
    m_edNome = new UpperLineEdit(50, this);
    m_edNome->setObjectName(QStringLiteral("edNome"));
    // The filter catches the edit's Escape, Return and Enter keys before the edit handles them.
    m_edNome->installEventFilter(this);
    connect(m_edNome, &QLineEdit::textChanged, this, &TFormProcMedicos::edNomeChange);
    Layouting::Form{"&Nome:", m_edNome}.attachTo(this);
    m_edNome->setMinimumWidth(m_edNome->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 30);
}

void TFormProcMedicos::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    activateWindow();
    m_edNome->setFocus();
}

bool TFormProcMedicos::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edNome && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true stops the key here, so the edit never receives it.
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormProcMedicos::edNomeChange(const QString &text)
{
    // Only while the maintenance window browses: moving would post or drop a row being typed there.
    if (m_tbMedicos && m_tbMedicos->state() == TableCursor::State::Browse)
        m_tbMedicos->findNearest({text});
}
