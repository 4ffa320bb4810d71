/*
 * Fills a new database with installation data. The data folder is located, one CSV per seed table
 * is read, each header is checked against the catalogue, and each cell is converted by field type.
 * All seed files are read and converted before any insert, so a bad file stops the run before
 * anything is written. Users receive the initial password hash plus an Acessos row per option.
 * Postal codes come last, from a sample file for the configured state when such a file exists.
 */
#include "data/InstallationData.h"

#include "data/Alias.h"
#include "data/CsvFile.h"
#include "data/Database.h"
#include "data/PasswordHash.h"
#include "data/PostalCodes.h"
#include "data/TableDef.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

namespace Data {

namespace {

// Seed files under <data folder>/seed, one per table, inserted in this order.
const QStringList seedTables{"Opcoes", "Sexo", "EstCivil", "Tipos", "ClassProduto", "Users"};

using Rows = QList<QVariantMap>;

// An empty cell becomes a null variant for every type. Unlike window input, Alpha text longer than
// the width is rejected, not cut. Numbers use the C locale ("1234.5"). Logical takes exactly S or
// N, in that case. AutoInc, Date and Time have no seed form.
bool seedValue(const FieldDef &field, const QString &text, QVariant *value, QString *problem)
{
    if (text.isEmpty()) {
        *value = QVariant();
        return true;
    }
    bool ok = true;
    switch (field.type) {
    case FieldType::Alpha:
        ok = text.size() <= field.width;
        *value = text;
        if (!ok)
            *problem = QStringLiteral("mais de %1 caracteres").arg(field.width);
        return ok;
    case FieldType::Memo:
        *value = text;
        return true;
    case FieldType::Short:
    case FieldType::Long:
        *value = field.type == FieldType::Short ? int(text.toShort(&ok)) : text.toInt(&ok);
        if (!ok)
            *problem = QStringLiteral("\"%1\" não é um número inteiro").arg(text);
        return ok;
    case FieldType::Number:
    case FieldType::Money:
        *value = QLocale::c().toDouble(text, &ok);
        if (!ok)
            *problem = QStringLiteral("\"%1\" não é um número").arg(text);
        return ok;
    case FieldType::Logical:
        ok = text == QLatin1String("S") || text == QLatin1String("N");
        *value = text == QLatin1String("S");
        if (!ok)
            *problem = QStringLiteral("\"%1\" não é S nem N").arg(text);
        return ok;
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time:
        break;
    }
    *problem = QStringLiteral("campo sem valores de instalação");
    return false;
}

bool loadSeed(const QString &folder, const TableDef &table, Rows *rows, QString *error)
{
    // A table's file is <folder>/seed/<table name>.csv.
    const QString path = QDir(folder).filePath(QStringLiteral("seed/%1.csv").arg(table.name));
    CsvFile file;
    if (!file.read(path, error))
        return false;
    QList<const FieldDef *> fields;
    for (const QString &name : file.header()) {
        const FieldDef *field = table.field(name);
        if (!field) {
            *error = QStringLiteral("%1: a tabela %2 não tem o campo %3.").arg(path, table.name, name);
            return false;
        }
        fields.append(field);
    }
    for (const CsvFile::Record &record : file.records()) {
        QVariantMap row;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            QVariant value;
            QString problem;
            // The message names the file, the record's line and the field, so a bad cell can be
            // found directly.
            if (!seedValue(*fields.at(i), record.fields.at(i), &value, &problem)) {
                *error = QStringLiteral("%1, linha %2, campo %3: %4.")
                             .arg(path)
                             .arg(record.line)
                             .arg(fields.at(i)->name, problem);
                return false;
            }
            row.insert(fields.at(i)->name, value);
        }
        rows->append(row);
    }
    return true;
}

// Stops at the first failing row; rows already inserted are not removed here.
bool insertRows(Database &database, const QString &table, const Rows &rows, QString *error)
{
    for (const QVariantMap &row : rows) {
        if (!database.insertRow(table, row, error))
            return false;
    }
    return true;
}

// Every user of the installation starts with the initial password and every option granted.
bool prepareUsers(Rows *users, const Rows &options, Rows *accessRows, QString *error)
{
    const QString hash = WorkstationSettings::initialPasswordHash();
    if (hash.isEmpty()) {
        *error = QStringLiteral("Não foi possível cifrar a senha inicial dos usuários.");
        return false;
    }
    for (QVariantMap &user : *users) {
        user.insert("Senha", hash);
        for (const QVariantMap &option : options)
            accessRows->append({{"CodUser", user.value("CodUser")}, {"Opcao", option.value("Opcao")}, {"Ativa", true}});
    }
    return true;
}

bool installPostalCodes(Database &database, const QString &folder, QString *error, QString *info)
{
    // The state is upper-cased before looking up the sample file. A missing file is not an error:
    // the tables stay empty and only info explains why.
    const QString state = WorkstationSettings::postalCodeState().toUpper();
    const QString path = PostalCodes::sampleFile(folder, state);
    if (!QFile::exists(path)) {
        if (info)
            *info = QStringLiteral("Não há CEPs de exemplo para o estado %1; as tabelas de CEP ficam vazias "
                                   "até uma importação (tervane-importa-cep).")
                        .arg(state);
        return true;
    }
    PostalCodeList list;
    return PostalCodes::read(path, &list, error) && PostalCodes::insert(database, list, error);
}

}

namespace InstallationData {

// The first candidate holding a seed folder wins: first share/ beside the executable's parent
// folder, then the built-in path. The application path is tried only when a QCoreApplication
// exists. The result is empty when no candidate qualifies.
QString dataFolder()
{
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tervane");
    candidates << QStringLiteral(TERVANE_DATA_DIR);
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(QDir(candidate).filePath(QStringLiteral("seed"))))
            return QDir::cleanPath(candidate);
    }
    return {};
}

bool populate(Database &database, QString *error, QString *info)
{
    QString message;
    // The error argument may be null; a local message then takes the text, so the helpers can
    // always write it.
    if (!error)
        error = &message;
    const QString folder = dataFolder();
    if (folder.isEmpty()) {
        *error = QStringLiteral("Os arquivos de instalação não foram encontrados (pasta share/tervane junto ao "
                                "programa ou %1).")
                     .arg(QStringLiteral(TERVANE_DATA_DIR));
        return false;
    }

    QMap<QString, Rows> seeds;
    for (const QString &name : seedTables) {
        if (!loadSeed(folder, *Catalog::table(name), &seeds[name], error))
            return false;
    }
    Rows accessRows;
    // Users are prepared only after every file has loaded, because their access rows need the
    // Opcoes rows.
    if (!prepareUsers(&seeds["Users"], seeds.value("Opcoes"), &accessRows, error))
        return false;
    for (const QString &name : seedTables) {
        if (!insertRows(database, name, seeds.value(name), error))
            return false;
    }
    // Acessos is written after the seed tables, because its rows carry the CodUser and Opcao
    // values inserted above.
    return insertRows(database, "Acessos", accessRows, error)
           && installPostalCodes(database, folder, error, info);
}

}

} // namespace Data
