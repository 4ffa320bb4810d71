#pragma once

#include <QChar>
#include <QString>

class QWidget;

namespace Kit {

// Multi-line texts typed in capitals: a to z and the accented small letters of Portuguese become capitals,
// every other character (the diaeresis letters ä ë ï ö ü and ñ among them) stays as typed.
namespace MemoCapitals {

// The character a memo keeps for a typed one.
QChar capital(QChar typed);
QString capitals(const QString &typed);

// Applies the rule to what the user types into the memo (keys and input methods). Text the program sets
// and pasted text are left alone.
void install(QWidget *memo);

} // namespace MemoCapitals

} // namespace Kit
