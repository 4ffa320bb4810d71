/*
 * Converts field values to screen text and typed text back into values for TableCursor::setValue,
 * choosing the form by field type. Numbers are shown and read with a Brazilian locale that neither
 * shows nor accepts group separators. Typed text that does not read as a number is handed back
 * unchanged as a string.
 */
#include "forms/FieldText.h"

#include "kit/RotinasGerais.h"

#include <QDate>
#include <QLocale>
#include <QTime>

using namespace Kit;
using namespace Data;

namespace Forms {

namespace FieldText {

namespace {

const QLocale &brazil()
{
    // Built once, on the first call, and shared by every later display and parse.
    static const QLocale locale = [] {
        QLocale brazilian(QLocale::Portuguese, QLocale::Brazil);
        // Typed numbers come back without thousands separators, so none are shown either.
        brazilian.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        return brazilian;
    }();
    return locale;
}

// The Brazilian locale is tried first, then the C locale, so "1,5" and "1.5" both give 1.5; "1.5"
// fails the first try because '.' is Brazil's group separator and group separators are rejected.
QVariant number(FieldType type, const QString &text)
{
    bool ok = false;
    if (type == FieldType::Number || type == FieldType::Money) {
        double value = brazil().toDouble(text, &ok);
        if (!ok)
            value = QLocale::c().toDouble(text, &ok);
        return ok ? QVariant(value) : QVariant(text);
    }
    // Short, Long and AutoInc read as int; "12a", or a value beyond the int range, stays as its
    // text.
    const int value = text.toInt(&ok);
    return ok ? QVariant(value) : QVariant(text);
}

} // namespace

QString display(FieldType type, const QVariant &value)
{
    // An invalid or null value shows as empty text, whatever the type.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (type) {
    case FieldType::Date:
        return value.toDate().toString(QLatin1String(FormatoData));
    case FieldType::Time:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::Logical:
        return value.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case FieldType::Number:
        // Shortest form, so 2.5 shows as "2,5" and 3.0 as "3".
        return brazil().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case FieldType::Money:
        // Always two decimals, so 3 shows as "3,00".
        return brazil().toString(value.toDouble(), 'f', 2);
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return QString::number(value.toLongLong());
    case FieldType::Alpha:
    case FieldType::Memo:
        break;
    }
    return value.toString();
}

QVariant fromText(FieldType type, const QString &text)
{
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo:
        // Alpha and Memo text goes through untrimmed, so leading and trailing spaces are kept.
        return text;
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Number:
    case FieldType::Money:
        // Blank or all-space text becomes an invalid QVariant, which means no value.
        return text.trimmed().isEmpty() ? QVariant() : number(type, text.trimmed());
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Logical:
        break;
    }
    // Date, Time and Logical pass trimmed text on, and reading it is left to the cursor.
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed());
}

} // namespace FieldText

} // namespace Forms
