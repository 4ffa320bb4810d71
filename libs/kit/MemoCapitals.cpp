#include "kit/MemoCapitals.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <string_view>

namespace Kit {

namespace {

// The accented small letters a Portuguese keyboard types: acute, grave, circumflex, tilde and cedilla.
// The diaeresis letters and ñ are not among them and stay small.
constexpr std::u16string_view AccentedSmallLetters = u"àáâãçèéêìíîòóôõùúû";

class TypedCapitals : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            return retypeInCapitals(watched, static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::InputMethod) {
            auto input = static_cast<QInputMethodEvent *>(event);
            const QString commit = MemoCapitals::capitals(input->commitString());
            if (commit != input->commitString())
                input->setCommitString(commit, input->replacementStart(), input->replacementLength());
        }
        return false;
    }

private:
    // A key event's text cannot be changed, so the memo gets the same key again with the capitals.
    static bool retypeInCapitals(QObject *memo, QKeyEvent *typed)
    {
        const QString text = MemoCapitals::capitals(typed->text());
        if (text == typed->text())
            return false;
        QKeyEvent retyped(typed->type(), typed->key(), typed->modifiers(), typed->nativeScanCode(),
                          typed->nativeVirtualKey(), typed->nativeModifiers(), text,
                          typed->isAutoRepeat(), typed->count());
        QCoreApplication::sendEvent(memo, &retyped);
        typed->setAccepted(retyped.isAccepted());
        return true;
    }
};

} // namespace

QChar MemoCapitals::capital(QChar typed)
{
    const char16_t code = typed.unicode();
    if (code >= u'a' && code <= u'z')
        return QChar(code - u'a' + u'A');
    return AccentedSmallLetters.find(code) != std::u16string_view::npos ? typed.toUpper() : typed;
}

QString MemoCapitals::capitals(const QString &typed)
{
    QString result = typed;
    for (QChar &character : result)
        character = capital(character);
    return result;
}

void MemoCapitals::install(QWidget *memo)
{
    memo->installEventFilter(new TypedCapitals(memo));
}

} // namespace Kit
