#pragma once

#include <QLineEdit>
#include <QValidator>

class QComboBox;

namespace Kit {

// Turns the letters of a line edit into capitals (or small letters) whenever its text changes, typed or
// pasted, without moving the cursor. Text the program sets passes through it too, so the field never shows
// the other case.
class LetterCaseValidator : public QValidator
{
    Q_OBJECT
public:
    enum LetterCase { Upper, Lower };

    explicit LetterCaseValidator(LetterCase letterCase, QObject *parent = nullptr);

    LetterCase letterCase() const { return m_case; }
    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;

private:
    LetterCase m_case;
};

// A line edit typed in capitals, cut at its maximum length.
class UpperLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit UpperLineEdit(QWidget *parent = nullptr);
    explicit UpperLineEdit(int maxLength, QWidget *parent = nullptr);
};

// The same for existing line edits and editable combo boxes. These replace any validator already set.
void setUpperCaseTyping(QLineEdit *edit);
void setUpperCaseTyping(QComboBox *combo);
void setLowerCaseTyping(QLineEdit *edit);

} // namespace Kit
