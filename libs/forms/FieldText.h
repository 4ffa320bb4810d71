#pragma once

#include "data/TableDef.h"

#include <QString>
#include <QVariant>

namespace Forms {

// How field values read as text on the screen, and how typed text becomes a value again.
namespace FieldText {

// Dates dd/mm/yyyy, times hh:mm:ss, numbers with the decimal comma, money with two decimals,
// logicals "Sim"/"Não"; no value gives an empty text.
QString display(Data::FieldType type, const QVariant &value);

// The value for TableCursor::setValue: an empty text is no value; a number that does not read
// stays text, so the cursor reports it as a conversion error with its own words.
QVariant fromText(Data::FieldType type, const QString &text);

} // namespace FieldText

} // namespace Forms
