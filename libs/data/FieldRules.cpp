/*
 * Converts a value that a window assigns to a catalogue field into the program's type for that
 * field. convert sends null input, and blank masked text for non-text fields, to blank(). Every
 * other value goes to one helper per field kind. Each helper writes into a local variant and, on
 * failure, sets a Portuguese reason, so *output changes only on success. Integer kinds are
 * range-checked against their storage width. Reals are read in the Brazilian locale first and then
 * in the C locale.
 */
#include "data/FieldRules.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>
#include <limits>

namespace Data {

namespace {

QString shown(const QVariant &input)
{
    return input.toString();
}

// An empty edit, or an edit mask with nothing typed ("  /  /    ", "  :  ").
bool isBlankText(const QVariant &input)
{
    // Only strings can be blank here; a QDate or a number never is, and a null variant is caught
    // by convert before this is called.
    if (input.typeId() != QMetaType::QString)
        return false;
    for (const QChar c : input.toString()) {
        if (!c.isSpace() && c != QLatin1Char('/') && c != QLatin1Char(':'))
            return false;
    }
    return true;
}

QString integerMessage(const QVariant &input)
{
    return QStringLiteral("'%1' não é um valor inteiro válido.").arg(shown(input));
}

// Accepts integral variants, floating variants holding a whole value, and trimmed decimal text,
// and rejects anything outside [low, high]. convert passes bounds within qint32, so the final int
// cast keeps the value. For example, 3.0 gives 3, while 3.5 or "abc" fail with the integer
// message.
bool toInteger(const QVariant &input, qint64 low, qint64 high, QVariant *output, QString *error)
{
    qint64 number = 0;
    bool ok = false;
    switch (input.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        number = input.toLongLong(&ok);
        break;
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const quint64 unsignedNumber = input.toULongLong(&ok);
        // An unsigned value above the qint64 maximum would turn negative when cast, so it is
        // rejected before the cast.
        ok = ok && unsignedNumber <= quint64(std::numeric_limits<qint64>::max());
        number = qint64(unsignedNumber);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double real = input.toDouble();
        // The 9e15 limit keeps the double within the range where every whole number is exact, so
        // the qint64 cast loses nothing.
        ok = std::isfinite(real) && real == std::floor(real) && std::fabs(real) < 9e15;
        number = qint64(real);
        break;
    }
    case QMetaType::QString:
        // Surrounding spaces are dropped, so " 42 " gives 42; text with a decimal point, such as
        // "4.2", fails.
        number = input.toString().trimmed().toLongLong(&ok);
        break;
    default:
        break;
    }
    if (!ok || number < low || number > high) {
        *error = integerMessage(input);
        return false;
    }
    *output = int(number);
    return true;
}

bool toReal(const QVariant &input, QVariant *output, QString *error)
{
    bool ok = false;
    double real = 0;
    if (input.typeId() == QMetaType::QString) {
        const QString text = input.toString().trimmed();
        static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        // "1.234,5" reads as 1234.5 here; text the Brazilian reading rejects gets a second try in
        // the C locale.
        real = brazil.toDouble(text, &ok);
        if (!ok)
            real = QLocale::c().toDouble(text, &ok);
    } else if (input.canConvert<double>()) {
        real = input.toDouble(&ok);
    }
    // Infinite or NaN results are rejected even when the locale parse reported success.
    if (!ok || !std::isfinite(real)) {
        *error = QStringLiteral("'%1' não é um valor de ponto flutuante válido.").arg(shown(input));
        return false;
    }
    *output = real;
    return true;
}

// Accepts a QDate, the date part of a QDateTime, or text in d/M/yyyy, so "5/1/2006" and
// "05/01/2006" both give 5 January 2006; any other type leaves the date invalid and fails.
bool toDate(const QVariant &input, QVariant *output, QString *error)
{
    QDate date;
    if (input.typeId() == QMetaType::QDate)
        date = input.toDate();
    else if (input.typeId() == QMetaType::QDateTime)
        date = input.toDateTime().date();
    else if (input.typeId() == QMetaType::QString)
        date = QDate::fromString(input.toString().trimmed(), QStringLiteral("d/M/yyyy"));
    if (!date.isValid()) {
        *error = QStringLiteral("'%1' não é uma data válida.").arg(shown(input));
        return false;
    }
    *output = date;
    return true;
}

bool toTime(const QVariant &input, QVariant *output, QString *error)
{
    QTime time;
    if (input.typeId() == QMetaType::QTime) {
        time = input.toTime();
    } else if (input.typeId() == QMetaType::QDateTime) {
        time = input.toDateTime().time();
    } else if (input.typeId() == QMetaType::QString) {
        const QString text = input.toString().trimmed();
        // The form with seconds is tried first, then H:mm, so "8:30" gives 08:30:00.
        time = QTime::fromString(text, QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(text, QStringLiteral("H:mm"));
    }
    if (!time.isValid()) {
        *error = QStringLiteral("'%1' não é uma hora válida.").arg(shown(input));
        return false;
    }
    *output = time;
    return true;
}

// A bool passes as is; otherwise the trimmed text form must be true or false in any case, or 1 or
// 0, so an integer variant 1 or 0 is also accepted.
bool toLogical(const QVariant &input, QVariant *output, QString *error)
{
    if (input.typeId() == QMetaType::Bool) {
        *output = input.toBool();
        return true;
    }
    const QString text = input.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1")) {
        *output = true;
        return true;
    }
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0")) {
        *output = false;
        return true;
    }
    *error = QStringLiteral("'%1' não é um valor lógico válido.").arg(shown(input));
    return false;
}

}

namespace FieldRules {

QVariant blank(const FieldDef &field)
{
    // Logical falls through to a plain invalid variant, not a null bool.
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Memo:
        return QVariant(QMetaType::fromType<QString>());
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return QVariant(QMetaType::fromType<int>());
    case FieldType::Number:
    case FieldType::Money:
        return QVariant(QMetaType::fromType<double>());
    case FieldType::Date:
        return QVariant(QMetaType::fromType<QDate>());
    case FieldType::Time:
        return QVariant(QMetaType::fromType<QTime>());
    case FieldType::Logical:
        break;
    }
    return QVariant();
}

bool convert(const FieldDef &field, const QVariant &input, QVariant *output, QString *error)
{
    const bool text = field.type == FieldType::Alpha || field.type == FieldType::Memo;
    // For Alpha and Memo a string of spaces or slashes is kept as typed; for every other kind it
    // means no value, like an empty date mask.
    if (input.isNull() || (!text && isBlankText(input))) {
        *output = blank(field);
        return true;
    }
    QString reason;
    QVariant converted;
    bool ok = false;
    switch (field.type) {
    case FieldType::Alpha:
        // A width of zero or less leaves the text uncut.
        converted = field.width > 0 ? input.toString().left(field.width) : input.toString();
        ok = true;
        break;
    case FieldType::Memo:
        converted = input.toString();
        ok = true;
        break;
    case FieldType::Short:
        ok = toInteger(input, -32768, 32767, &converted, &reason);
        break;
    case FieldType::Long:
    case FieldType::AutoInc:
        ok = toInteger(input, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(),
                       &converted, &reason);
        break;
    case FieldType::Number:
    case FieldType::Money:
        ok = toReal(input, &converted, &reason);
        break;
    case FieldType::Date:
        ok = toDate(input, &converted, &reason);
        break;
    case FieldType::Time:
        ok = toTime(input, &converted, &reason);
        break;
    case FieldType::Logical:
        ok = toLogical(input, &converted, &reason);
        break;
    }
    if (!ok) {
        // error may be null here, although each helper always fills its reason.
        if (error)
            *error = reason;
        return false;
    }
    *output = converted;
    return true;
}

}

} // namespace Data
