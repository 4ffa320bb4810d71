#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace Data {

class Database;

// The postal-code tables (Localidades, Bairros, Logradouros) hold the streets of one state, the one
// the workstation settings name for addresses. They are filled from a UTF-8 CSV file, one street (or
// street stretch) per line, with the columns
//   UF;CodLocalidade;Localidade;CodBairro;Bairro;Codigo;CEP;Tipo;Logradouro;Complemento
// and optionally LogradouroCompleto (otherwise Tipo and Logradouro joined by a blank).
// Codes are whole numbers; CEP has eight digits, with or without "." and "-".
// Texts are kept in capitals, as the patient registry keeps addresses.
struct PostalCodeList
{
    struct District
    {
        qint64 city = 0;
        QString name;
    };
    struct Street
    {
        int line = 0;
        qint64 code = 0;
        qint64 district = 0;
        QString cep; // eight digits
        QString type;
        QString name;
        QString fullName;
        QString complement;
    };

    QString state;
    QMap<qint64, QString> cities;      // CodLocalidade -> Localidade
    QMap<qint64, District> districts;  // CodBairro -> city and name
    QList<Street> streets;
};

namespace PostalCodes {
// Reads and checks a whole file; a bad line is reported with its number and nothing is returned.
bool read(const QString &path, PostalCodeList *list, QString *error);

// Inserts the rows of the three tables (inside the caller's transaction, if any).
bool insert(Database &database, const PostalCodeList &list, QString *error);

// Deletes every row of the three tables (inside the caller's transaction, if any).
bool clear(Database &database, QString *error);

// The sample file of a state in an installation data folder.
QString sampleFile(const QString &dataFolder, const QString &state);
}

} // namespace Data
