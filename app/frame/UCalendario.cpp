/*
 * A fixed-size dialog showing a month calendar and a close button. It deletes itself when closed
 * and centres itself on its screen every time it is shown.
 */
#include "frame/UCalendario.h"

#include "kit/Accessibility.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Kit;

TFormCalendario::TFormCalendario(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormCalendario"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Calendário"));

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    m_calendar->setAccessibleName(QStringLiteral("Calendário"));
    m_calendar->setGridVisible(true);

    auto *fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("btFechar"));
    // Without autoDefault, the dialog has no default button for Enter to press, so Enter does not
    // close it.
    fechar->setAutoDefault(false);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addWidget(fechar, 0, Qt::AlignHCenter);
    // The dialog stays at its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Accessibility::nameControls(this);
}

void TFormCalendario::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}
