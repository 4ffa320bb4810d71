#pragma once

#include <QLineEdit>

namespace Kit {

// A short secret typed into a line edit: every character shows as "#", whatever the platform's own
// password bullet is.
class PasswordEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit PasswordEdit(int maxLength, QWidget *parent = nullptr);
};

} // namespace Kit
