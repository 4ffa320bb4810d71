/*
 * Builds the calendar dialog: a gridded month calendar with weeks starting on Monday, above a
 * Fechar button that rejects, so closing it always gives QDialog::Rejected.
 */
#include "viewer/Unit4.h"

#include "kit/Accessibility.h"
#include "kit/Clock.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Kit;

TCalendario::TCalendario(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Calendario"));
    setWindowTitle(QStringLiteral("Calendario"));

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    m_calendar->setAccessibleName(QStringLiteral("Calendário"));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(true);

    auto *fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("btFechar"));
    // Not auto-default, so Fechar does not become the default button when focused.
    fechar->setAutoDefault(false);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addWidget(fechar, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Accessibility::nameControls(this);
}

void TCalendario::showEvent(QShowEvent *event)
{
    // Runs on every show, so the dialog opens on Clock's today before the base class shows it. For
    // example, 9 July 2025 is selected with July 2025 in view.
    m_calendar->setSelectedDate(Clock::today());
    m_calendar->setCurrentPage(Clock::today().year(), Clock::today().month());
    QDialog::showEvent(event);
}
