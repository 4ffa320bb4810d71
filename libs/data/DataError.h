#pragma once

#include <QString>

namespace Data {

// What a data operation reports instead of throwing: the kind decides the handling,
// the text (Portuguese) is what the platform error box shows.
struct DataError
{
    enum class Kind {
        None,
        Engine,       // refused by the table: wrong state, bad filter, I/O, unknown field...
        Conversion,   // a value that does not fit its field
        KeyViolation, // a post that would repeat a unique key
        Locked,       // a record or table lock that another owner holds
    };

    Kind kind = Kind::None;
    QString text;

    bool isError() const { return kind != Kind::None; }
};

} // namespace Data
