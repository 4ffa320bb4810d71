/*
 * Paints a round clock face showing whatever time it was last given; it never reads the system
 * clock, so a caller must keep calling setTime. setTime stores the time and schedules a repaint
 * only when the time changes. paintEvent draws the whole face from that stored time: a rim, sixty
 * tick marks and three hands.
 */
#include "maintenance/AnalogClock.h"

#include <QPainter>

AnalogClock::AnalogClock(QWidget *parent)
    : QWidget(parent)
    , m_time(0, 0)
{
    setMinimumSize(64, 64);
}

void AnalogClock::setTime(const QTime &time)
{
    // Setting the same time again returns here, so a caller that polls often causes no extra
    // repaints.
    if (time == m_time)
        return;
    m_time = time;
    update();
}

void AnalogClock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The smaller side sets the scale, so the face stays round and fits inside a widget that is
    // not square.
    const int side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    // Drawn on a 200-unit face whatever the widget's size.
    painter.scale(side / 200.0, side / 200.0);

    painter.setPen(QPen(palette().color(QPalette::WindowText), 3));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawEllipse(QPointF(0, 0), 96, 96);

    // Each mark turns the painter 6 degrees, so after sixty marks it has made a full turn and is
    // back at twelve o'clock.
    for (int mark = 0; mark < 60; ++mark) {
        const bool hour = mark % 5 == 0;
        painter.setPen(QPen(palette().color(QPalette::WindowText), hour ? 4 : 1));
        painter.drawLine(QPointF(0, hour ? -78 : -84), QPointF(0, -90));
        painter.rotate(6.0);
    }

    const auto hand = [&painter](double degrees, double length, double width, const QColor &colour) {
        painter.save();
        painter.rotate(degrees);
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, 12), QPointF(0, -length));
        painter.restore();
    };
    const double seconds = m_time.second();
    const double minutes = m_time.minute() + seconds / 60.0;
    // For example, 14:30:00 gives 2 + 30/60 = 2.5 hours, which is 75 degrees for the hour hand.
    const double hours = (m_time.hour() % 12) + minutes / 60.0;
    const QColor text = palette().color(QPalette::WindowText);
    hand(hours * 30.0, 50, 7, text);
    hand(minutes * 6.0, 72, 5, text);
    hand(seconds * 6.0, 82, 2, Qt::red);
    painter.setBrush(text);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(0, 0), 5, 5);
}
