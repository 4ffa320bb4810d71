#pragma once

#include <QString>

namespace Data {

// The responsible pharmacist, printed on every patient document. Kept in the workstation's settings file;
// with nothing stored every value is empty.
struct FarmaIdentidade
{
    QString Titulo; // "0" addresses a pharmacist as "Dr. "; anything else, empty included, as "Dra. "
    QString Nome;
    QString CRF;
    QString UF; // state of the pharmacy council
    QString Tel1;
    QString Tel2;
    QString Email;
    QString CPF; // 11 digits without separators

    static FarmaIdentidade load();
    bool save() const; // false when the settings file cannot be written
};

} // namespace Data
