/*
 * Line edit in password mode whose proxy style replaces the platform's mask character with "#".
 */
#include "kit/PasswordEdit.h"

#include <QProxyStyle>

namespace Kit {

namespace {

class HashMaskStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Only the mask hint changes; every other hint goes to the base style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}

PasswordEdit::PasswordEdit(int maxLength, QWidget *parent)
    : QLineEdit(parent)
{
    setMaxLength(maxLength);
    setEchoMode(QLineEdit::Password);
    auto *style = new HashMaskStyle;
    // Parented to the edit so it is deleted with it; setStyle does not take ownership.
    style->setParent(this);
    setStyle(style);
}

} // namespace Kit
