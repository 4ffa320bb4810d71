#pragma once

#include "data/TableDef.h"

#include <QString>
#include <QVariant>

namespace Data {

// What a field accepts when a window assigns it, as the program's type for that field:
// QString (Alpha cut to its width, Memo), int (Short, Long, AutoInc), double (Number, Money),
// QDate, QTime, bool. Texts are read the Brazilian way ("1.234,5", "dd/mm/yyyy").
namespace FieldRules {
// The no-value of a field: a null variant of its type (a plain null variant for a logical).
QVariant blank(const FieldDef &field);
// False with a Portuguese message when the value does not fit; *output is then untouched.
bool convert(const FieldDef &field, const QVariant &input, QVariant *output, QString *error);
}

} // namespace Data
