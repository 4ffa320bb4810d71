#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace Kit {

// The program's hint style: a yellow balloon (rounded rectangle with a tail pointing at the mouse and a
// shadow 5 pixels deep, text left-aligned) that hides itself after three seconds. Installed once for
// the whole application; it takes over every widget's tool tip.
class BalloonHint : public QObject
{
    Q_OBJECT

public:
    static constexpr int HideAfterMs = 3000;
    static constexpr int ShadowSize = 5;

    static BalloonHint *install();
    static BalloonHint *instance();

    QWidget *balloon() const; // the window on show, nullptr when none has been shown
    void showHint(const QPoint &globalPos, const QString &text, QWidget *over);
    void hideHint();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit BalloonHint(QObject *parent);

    QPointer<QWidget> m_balloon;
    QTimer m_hideTimer;
};

} // namespace Kit
