#pragma once

#include "data/TableDef.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace Data {

// A table filter text read into conditions; values are never pasted into SQL, they are bound.
// The forms read are the ones the windows write:
//   Ativa                                   a logical field alone: the field is true
//   CodCliente = 12      Nome <> 'ANA'      a field compared with = or <> to a whole number,
//   Ativa = True         Data = '05/01/2006'  a quoted text or date, or True/False
//   (Email <> '') and (ReceberEmail = True) two comparisons in parentheses joined by "and"
// Keywords and field names are matched without regard to case. A quoted date with a four-digit
// year last is read day first when day and month both have two digits (dd/mm/yyyy, as the windows
// write dates) and month first otherwise (m/d/yyyy, the engine's literal form without leading zeros).
struct FilterCondition
{
    enum class Op { IsTrue, Equal, NotEqual };

    QString field; // the field's name as the table defines it
    FieldType type = FieldType::Alpha;
    Op op = Op::IsTrue;
    QVariant value; // int, double, bool, QDate or QString; unused for IsTrue
};

namespace FilterExpression {
// False with a Portuguese reason when the text is not one of the forms above or names an unknown
// field or compares a field with a value of another kind.
bool parse(const QString &text, const TableDef &table, QList<FilterCondition> *conditions,
           QString *error);
// A quoted date of a filter text (see above); a null QDate when it is none.
QDate parseDate(const QString &text);
}

} // namespace Data
