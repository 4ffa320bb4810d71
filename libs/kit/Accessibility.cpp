/*
 * Names a window's controls for assistive technology from the captions the user sees. nameControls
 * first gathers a map of captions from labels (for their buddies) and tab titles (for their
 * pages). It then walks every child widget, preferring the widget's own button text or group
 * title, then the mapped caption, then its tool tip. withoutMnemonic strips accelerator ampersands
 * from each caption so the name reads as plain text.
 */
#include "kit/Accessibility.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QWidget>

namespace Kit {

namespace {

QString labelText(const QLabel *label)
{
    // An AutoText label counts as rich only when Qt guesses markup. Rich text is turned into plain
    // text so tags never reach the accessible name.
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    const QString text = rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
    return Accessibility::withoutMnemonic(text).simplified();
}

// What the user reads on or next to each control that has its own caption nearby.
QHash<const QWidget *, QString> captionsAround(const QWidget *window)
{
    QHash<const QWidget *, QString> captions;
    // findChildren is recursive, so labels inside group boxes and pages count too; a later label
    // buddied to the same widget replaces an earlier caption.
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy() && !label->text().isEmpty())
            captions.insert(label->buddy(), labelText(label));
    }
    // Tabs are read after labels, so a page that is also some label's buddy ends up named by its
    // tab text.
    for (const QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        for (int index = 0; index < tabs->count(); ++index)
            captions.insert(tabs->widget(index), Accessibility::withoutMnemonic(tabs->tabText(index)));
    }
    return captions;
}

QString ownCaption(const QWidget *widget)
{
    if (auto button = qobject_cast<const QAbstractButton *>(widget))
        return Accessibility::withoutMnemonic(button->text()).simplified();
    if (auto group = qobject_cast<const QGroupBox *>(widget))
        return Accessibility::withoutMnemonic(group->title()).simplified();
    return {};
}

} // namespace

void Accessibility::nameControls(QWidget *window)
{
    const QHash<const QWidget *, QString> captions = captionsAround(window);
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // Labels are skipped because screen readers read them directly, and a name set earlier is
        // never overwritten.
        if (!widget->accessibleName().isEmpty() || qobject_cast<QLabel *>(widget))
            continue;
        QString name = ownCaption(widget);
        if (name.isEmpty())
            name = captions.value(widget);
        if (name.isEmpty())
            name = widget->toolTip().simplified();
        if (!name.isEmpty())
            widget->setAccessibleName(name);
    }
}

QString Accessibility::withoutMnemonic(const QString &caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Example: "&&Co" skips the first '&', keeps the second and gives "&Co"; a trailing '&'
        // has nothing after it and is kept.
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        plain.append(caption.at(i));
    }
    return plain;
}

} // namespace Kit
