/*
 * Reads a postal-code CSV file into a PostalCodeList, and writes that list into the Localidades,
 * Bairros and Logradouros tables or wipes it from them. read() loads the file through CsvFile and
 * checks the header against requiredColumns. It then wraps each record in a Line and hands it to
 * readStreet. readStreet validates the line, fills one Street and grows the city and district maps
 * of the list being built. Text limits come from the field widths in the table catalog, so text
 * too wide for its table fails while reading rather than at insert.
 */
#include "data/PostalCodes.h"

#include "data/CsvFile.h"
#include "data/Database.h"
#include "data/SchemaNames.h"
#include "data/TableDef.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

namespace Data {

namespace {

// The header must name these columns. LogradouroCompleto is not among them because readStreet
// builds it from Tipo and Logradouro when the file lacks it.
const QStringList requiredColumns{"UF", "CodLocalidade", "Localidade", "CodBairro", "Bairro",
                                  "Codigo", "CEP", "Tipo", "Logradouro", "Complemento"};

// Optional texts that came out empty are written as SQL NULL, not as an empty string.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Every integer from 0 up to 2^53 = 9007199254740992 converts to a double exactly, and insert()
// writes every code as a double.
constexpr qint64 LargestCode = qint64(1) << 53;

// Expects both the table and the field to be in the catalog, because both lookups are dereferenced
// as they come.
int width(const QString &table, const QString &field)
{
    return Catalog::table(table)->field(field)->width;
}

// One CSV line, its columns looked up by name.
class Line
{
public:
    // Holds references only, so a Line must not outlive the path, file and record it was built
    // from. read() builds one per record for a single readStreet call.
    Line(const QString &path, const CsvFile &file, const CsvFile::Record &record)
        : m_path(path), m_file(file), m_record(record)
    {
    }

    // A column missing from the header reads as empty text. Every value comes back upper-cased, so
    // "sp" reads as "SP".
    QString text(const QString &column) const
    {
        const int at = m_file.column(column);
        return at < 0 ? QString() : m_record.fields.at(at).toUpper();
    }

    // Empty text fails before the width check, so an empty required column is reported as empty,
    // not as too long.
    bool requiredText(const QString &column, int maxWidth, QString *value, QString *error) const
    {
        *value = text(column);
        if (value->isEmpty())
            return fail(QStringLiteral("%1 vazio").arg(column), error);
        return fits(column, *value, maxWidth, error);
    }

    bool optionalText(const QString &column, int maxWidth, QString *value, QString *error) const
    {
        *value = text(column);
        return fits(column, *value, maxWidth, error);
    }

    // Only text that toLongLong parses as a number from 0 to LargestCode passes. An empty or
    // absent column does not parse and is reported.
    bool code(const QString &column, qint64 *value, QString *error) const
    {
        bool ok = false;
        *value = text(column).toLongLong(&ok);
        if (!ok || *value < 0)
            return fail(QStringLiteral("%1 \"%2\" não é um código numérico").arg(column, text(column)), error);
        // The code columns hold numbers exactly up to 2^53; a larger code would be stored as another one.
        if (*value > LargestCode)
            return fail(QStringLiteral("%1 %2 passa do maior código aceito (%3)").arg(column, text(column)).arg(LargestCode),
                        error);
        return true;
    }

    // Prefixes the message with the path and the record's CSV line and always answers false, so
    // callers can write return fail(...).
    bool fail(const QString &what, QString *error) const
    {
        *error = QStringLiteral("%1, linha %2: %3.").arg(m_path).arg(m_record.line).arg(what);
        return false;
    }

private:
    bool fits(const QString &column, const QString &value, int maxWidth, QString *error) const
    {
        if (value.size() <= maxWidth)
            return true;
        return fail(QStringLiteral("%1 com mais de %2 caracteres").arg(column).arg(maxWidth), error);
    }

    const QString &m_path;
    const CsvFile &m_file;
    const CsvFile::Record &m_record;
};

// The first line fixes list->state, and every later line must carry the same two-letter state.
// street->district links the street to a district kept in list's maps.
bool readStreet(const Line &line, PostalCodeList *list, PostalCodeList::Street *street, QString *error)
{
    const QString state = line.text("UF");
    if (state.size() != 2)
        return line.fail(QStringLiteral("UF \"%1\" não é a sigla de um estado").arg(state), error);
    if (list->state.isEmpty())
        list->state = state;
    else if (state != list->state)
        return line.fail(QStringLiteral("estado %1 diferente do estado %2 das linhas anteriores (um arquivo "
                                        "traz um só estado)")
                             .arg(state, list->state),
                         error);

    qint64 city = 0;
    qint64 district = 0;
    QString cityName;
    QString districtName;
    if (!line.code("CodLocalidade", &city, error)
        || !line.requiredText("Localidade", width("Localidades", "Localidade"), &cityName, error)
        || !line.code("CodBairro", &district, error)
        || !line.requiredText("Bairro", width("Bairros", "Bairro"), &districtName, error)
        || !line.code("Codigo", &street->code, error)
        || !line.optionalText("Tipo", width("Logradouros", "Tipo"), &street->type, error)
        || !line.requiredText("Logradouro", width("Logradouros", "Logradouro"), &street->name, error)
        || !line.optionalText("Complemento", width("Logradouros", "Complemento"), &street->complement, error)
        || !line.optionalText("LogradouroCompleto", width("Logradouros", "LogradouroCompleto"), &street->fullName,
                              error))
        return false;
    // Tipo "RUA" and Logradouro "DAS FLORES" give "RUA DAS FLORES". With Tipo empty, trimmed()
    // drops the leading blank and leaves "DAS FLORES".
    if (street->fullName.isEmpty()) {
        street->fullName = QString(street->type + QLatin1Char(' ') + street->name).trimmed();
        if (street->fullName.size() > width("Logradouros", "LogradouroCompleto"))
            return line.fail(QStringLiteral("Tipo e Logradouro juntos passam de %1 caracteres; informe "
                                            "LogradouroCompleto")
                                 .arg(width("Logradouros", "LogradouroCompleto")),
                             error);
    }

    // Dots and hyphens go before the digit check, so "01.310-100" and "01310-100" both become
    // "01310100". Anything else must be exactly eight ASCII digits.
    QString cep = line.text("CEP");
    cep.remove(QLatin1Char('.')).remove(QLatin1Char('-'));
    bool digits = cep.size() == 8;
    for (const QChar c : cep)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits)
        return line.fail(QStringLiteral("CEP \"%1\" não tem oito dígitos").arg(line.text("CEP")), error);
    street->cep = cep;

    // The same code must always name the same city, and a district always lie in the same city.
    const auto knownCity = list->cities.constFind(city);
    // A code seen on an earlier line must come back with the same name, and a district with the
    // same name and city. A first sighting simply passes.
    if (knownCity != list->cities.cend() && *knownCity != cityName)
        return line.fail(QStringLiteral("CodLocalidade %1 já foi dado a %2").arg(city).arg(*knownCity), error);
    const auto knownDistrict = list->districts.constFind(district);
    if (knownDistrict != list->districts.cend()
        && (knownDistrict->name != districtName || knownDistrict->city != city))
        return line.fail(QStringLiteral("CodBairro %1 já foi dado a %2").arg(district).arg(knownDistrict->name),
                         error);
    list->cities.insert(city, cityName);
    list->districts.insert(district, {city, districtName});
    street->district = district;
    return true;
}

}

namespace PostalCodes {

// The caller's list is emptied first and the result is assigned only at the end, so on any failure
// the list stays empty rather than half filled.
bool read(const QString &path, PostalCodeList *list, QString *error)
{
    *list = PostalCodeList();
    CsvFile file;
    if (!file.read(path, error))
        return false;
    // The whole header is checked before any record, so a missing column fails even when the rows
    // would have been fine. A file with no records fails below.
    for (const QString &column : requiredColumns) {
        if (file.column(column) < 0) {
            *error = QStringLiteral("%1: falta a coluna %2 no cabeçalho (colunas: %3).")
                         .arg(path, column, requiredColumns.join(QLatin1Char(';')));
            return false;
        }
    }
    PostalCodeList read;
    for (const CsvFile::Record &record : file.records()) {
        PostalCodeList::Street street;
        street.line = record.line;
        if (!readStreet(Line(path, file, record), &read, &street, error))
            return false;
        read.streets.append(street);
    }
    if (read.streets.isEmpty()) {
        *error = QStringLiteral("%1 não traz nenhum logradouro.").arg(path);
        return false;
    }
    *list = read;
    return true;
}

// Cities go in before districts and districts before streets, so each row comes after the rows
// whose codes it names. The first failing insert stops here, and earlier rows are left to the
// caller's transaction.
bool insert(Database &database, const PostalCodeList &list, QString *error)
{
    for (auto city = list.cities.cbegin(); city != list.cities.cend(); ++city) {
        const QVariantMap row{{"CodLocalidade", double(city.key())}, {"Localidade", city.value()}};
        if (!database.insertRow("Localidades", row, error))
            return false;
    }
    for (auto district = list.districts.cbegin(); district != list.districts.cend(); ++district) {
        const QVariantMap row{{"CodLocalidade", double(district->city)},
                              {"CodBairro", double(district.key())},
                              {"Bairro", district->name}};
        if (!database.insertRow("Bairros", row, error))
            return false;
    }
    for (const PostalCodeList::Street &street : list.streets) {
        const QVariantMap row{{"Codigo", double(street.code)},
                              {"CodBairro", double(street.district)},
                              {"CEP", street.cep},
                              {"Complemento", textOrNull(street.complement)},
                              {"Tipo", textOrNull(street.type)},
                              {"Logradouro", street.name},
                              {"LogradouroCompleto", street.fullName}};
        if (!database.insertRow("Logradouros", row, error))
            return false;
    }
    return true;
}

// Deletes in the reverse order of insert(), streets first and cities last. A failing DELETE stops
// the loop with the earlier tables already emptied.
bool clear(Database &database, QString *error)
{
    QSqlQuery query(database.connection());
    for (const char *table : {"Logradouros", "Bairros", "Localidades"}) {
        const QString name = SchemaNames::quoted(SchemaNames::table(*Catalog::table(table)));
        if (!query.exec(QStringLiteral("DELETE FROM %1").arg(name))) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

QString sampleFile(const QString &dataFolder, const QString &state)
{
    // For example, state "sp" in folder /data gives /data/cep/SP.csv.
    return QDir(dataFolder).filePath(QStringLiteral("cep/%1.csv").arg(state.toUpper()));
}

}

} // namespace Data
