/*
 * Replaces the application's tool tips with a painted balloon. install creates one BalloonHint
 * owned by the application and filters every event of the application: ToolTip events are consumed
 * and become showHint with the widget's tool tip, while leaving, clicking, typing or scrolling
 * hides it. The balloon window is created on the first hint and reused afterwards, and a
 * single-shot timer restarted by every show hides it after HideAfterMs.
 */
#include "kit/BalloonHint.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

namespace Kit {

namespace {

constexpr int TailHeight = 10;
constexpr int TailWidth = 14;
constexpr int Radius = 8;
constexpr int Padding = 6;

class BalloonWindow : public QWidget
{
public:
    BalloonWindow()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("BalloonHint"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

    void setText(const QString &text)
    {
        m_text = text;
        // size(0, text) honours line breaks, so a multi-line hint grows taller. Example: text
        // 100x14 gives a window 100+12+5 = 117 wide and 14+12+10+5 = 41 high (padding, tail,
        // shadow).
        const QSize textSize = fontMetrics().size(0, text);
        resize(textSize.width() + 2 * Padding + BalloonHint::ShadowSize,
               textSize.height() + 2 * Padding + TailHeight + BalloonHint::ShadowSize);
        update();
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The body begins below the tail and leaves a ShadowSize strip at the right and bottom for
        // the shifted shadow.
        const QRectF body(0, TailHeight, width() - BalloonHint::ShadowSize,
                          height() - TailHeight - BalloonHint::ShadowSize);
        QPainterPath path;
        path.addRoundedRect(body, Radius, Radius);
        QPainterPath tail;
        // The tail is a triangle whose tip touches the window's top edge 10 pixels from the left
        // with a base 14 wide; its base sits one pixel inside the body so the union has no seam.
        tail.moveTo(Radius + 2, body.top() + 1);
        tail.lineTo(Radius + 2, 0);
        tail.lineTo(Radius + 2 + TailWidth, body.top() + 1);
        tail.closeSubpath();
        path = path.united(tail);

        // The shadow is the same outline shifted by ShadowSize and drawn first, so the yellow body
        // covers all of it but its lower-right edge.
        painter.fillPath(path.translated(BalloonHint::ShadowSize, BalloonHint::ShadowSize), QColor(0, 0, 0, 80));
        painter.fillPath(path, QColor(Qt::yellow));
        painter.setPen(QColor(Qt::black));
        painter.drawPath(path);
        painter.drawText(body.adjusted(Padding, Padding, -Padding, -Padding), Qt::AlignLeft | Qt::AlignVCenter,
                         m_text);
    }

private:
    QString m_text;
};

BalloonHint *g_instance = nullptr;

}

BalloonHint::BalloonHint(QObject *parent)
    : QObject(parent)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(HideAfterMs);
    connect(&m_hideTimer, &QTimer::timeout, this, &BalloonHint::hideHint);
}

// Only the first call creates and installs the filter; instance returns null until then.
BalloonHint *BalloonHint::install()
{
    if (!g_instance) {
        g_instance = new BalloonHint(qApp);
        qApp->installEventFilter(g_instance);
    }
    return g_instance;
}

BalloonHint *BalloonHint::instance()
{
    return g_instance;
}

QWidget *BalloonHint::balloon() const
{
    return m_balloon;
}

void BalloonHint::showHint(const QPoint &globalPos, const QString &text, QWidget *over)
{
    if (text.isEmpty()) {
        hideHint();
        return;
    }
    if (!m_balloon)
        m_balloon = new BalloonWindow;
    auto *window = static_cast<BalloonWindow *>(m_balloon.data());
    window->setText(text);
    // With the tail at x 10 to 24 in the window, shifting left by 17 puts the middle of the tail's
    // base under the pointer, 16 pixels below it.
    QPoint at = globalPos + QPoint(-(Radius + 2 + TailWidth / 2), 16);
    if (const QScreen *screen = over ? over->screen() : QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        // The balloon is kept inside the available area of the hovered widget's screen; qMax keeps
        // the bounds ordered when the balloon is larger than that area, pinning it to the left or
        // top edge.
        at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - window->width())));
        at.setY(qBound(room.top(), at.y(), qMax(room.top(), room.bottom() - window->height())));
    }
    window->move(at);
    window->show();
    m_hideTimer.start();
}

void BalloonHint::hideHint()
{
    m_hideTimer.stop();
    if (m_balloon)
        m_balloon->hide();
}

bool BalloonHint::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        if (auto *widget = qobject_cast<QWidget *>(watched)) {
            // Returning true consumes the event so Qt's own tip never shows; an empty tool tip
            // just hides the balloon.
            showHint(static_cast<QHelpEvent *>(event)->globalPos(), widget->toolTip(), widget);
            return true;
        }
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        // Events delivered to the balloon itself do not hide it.
        if (m_balloon && m_balloon->isVisible() && watched != m_balloon)
            hideHint();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Kit
