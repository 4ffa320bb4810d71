/*
 * Keeps line edits and editable combo boxes in one letter case through a validator that rewrites
 * the text on every change. The validator is parented to its widget and so is deleted with it.
 */
#include "kit/UpperLineEdit.h"

#include <QComboBox>

namespace Kit {

LetterCaseValidator::LetterCaseValidator(LetterCase letterCase, QObject *parent)
    : QValidator(parent)
    , m_case(letterCase)
{}

QValidator::State LetterCaseValidator::validate(QString &input, int &position) const
{
    // Each character is replaced by its case mapping in place, so the length and the cursor stay
    // where they were.
    Q_UNUSED(position) // character by character, so the length and the cursor stay where they were
    fixup(input);
    // Every text is accepted because it has already been converted; the validator never blocks
    // typing.
    return Acceptable;
}

void LetterCaseValidator::fixup(QString &input) const
{
    for (QChar &character : input)
        character = m_case == Upper ? character.toUpper() : character.toLower();
}

UpperLineEdit::UpperLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setUpperCaseTyping(this);
}

UpperLineEdit::UpperLineEdit(int maxLength, QWidget *parent)
    : UpperLineEdit(parent)
{
    setMaxLength(maxLength);
}

// The widget owns the new validator, and Qt's setValidator does not delete the one it replaces.
void setUpperCaseTyping(QLineEdit *edit)
{
    edit->setValidator(new LetterCaseValidator(LetterCaseValidator::Upper, edit));
}

void setUpperCaseTyping(QComboBox *combo)
{
    combo->setValidator(new LetterCaseValidator(LetterCaseValidator::Upper, combo));
}

void setLowerCaseTyping(QLineEdit *edit)
{
    edit->setValidator(new LetterCaseValidator(LetterCaseValidator::Lower, edit));
}

} // namespace Kit
