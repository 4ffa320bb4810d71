/*
 * Turns a choice from the filter window into a row source. Index 0 reads Clientes in name order.
 * Indexes 1 to 5 read the Doencas rows of one disease in patient-code order and join each batch to
 * the patient's fields through a PatientLookup. Choices supplies, by the same index, the menu
 * text, the exact Doenca value and the endings of both titles; items() and count() follow its
 * size. Callers open() first, then give rows() to a report and read rowsRead() after its pass.
 */
#include "reports/PatientSelection.h"

#include "data/Query.h"
#include "reports/QueryDataSource.h"

#include <QSet>

using namespace Data;

namespace {

struct Choice
{
    const char *item;
    const char *disease;
    const char *title; // after "Relação de pacientes cadastrados :: " / "Impressão de etiquetas :: "
    const char *labelTitle;
};

// The order here is the index the filter window passes. Entry 0's empty disease is never used in a
// where, since index 0 reads Clientes.
const Choice Choices[] = {
    {"Todas", "", "TODOS", "TODAS AS DOENÇAS"},
    {"Diabetes", "DIABETES", "DIABETES", "DIABETES"},
    {"Hipertensão", "HIPERTENSÃO", "HIPERTENSÃO", "HIPERTENSÃO"},
    {"Hiperlipidemia (Colesterol alto)", "HIPERLIPIDEMIA (COLESTEROL ALTO)", "HIPERLIPIDEMIA (COLESTEROL ALTO)",
     "HIPERLIPIDEMIA (COLESTEROL ALTO)"},
    {"Ácido Úrico (Gota)", "ÁCIDO ÚRICO (GOTA)", "ÁCIDO ÚRICO (GOTA)", "ÁCIDO ÚRICO (GOTA)"},
    {"Outras", "OUTRA", "OUTRAS", "OUTRAS"},
};

const QString CodCliente = QStringLiteral("CodCliente");

// The patient's fields a disease row carries, under the names the reports read them by.
const QList<std::pair<QString, QString>> &lookedUpFields()
{
    // Pairs of the Clientes field and the name it gets in the disease row. Only UF is renamed:
    // row.insert replaces an existing key, so inserting the patient's state as UF would overwrite
    // the Doencas row's own UF.
    static const QList<std::pair<QString, QString>> fields = {
        {QStringLiteral("Cliente"), QStringLiteral("Cliente")},
        {QStringLiteral("Tel1"), QStringLiteral("Tel1")},
        {QStringLiteral("Tel2"), QStringLiteral("Tel2")},
        {QStringLiteral("DataCadastro"), QStringLiteral("DataCadastro")},
        {QStringLiteral("Endereco"), QStringLiteral("Endereco")},
        {QStringLiteral("Numero"), QStringLiteral("Numero")},
        {QStringLiteral("Complemento"), QStringLiteral("Complemento")},
        {QStringLiteral("Bairro"), QStringLiteral("Bairro")},
        {QStringLiteral("Cidade"), QStringLiteral("Cidade")},
        {QStringLiteral("UF"), QStringLiteral("UFCliente")},
        {QStringLiteral("CEP"), QStringLiteral("CEP")},
    };
    return fields;
}

QueryDataSource::Join patientJoin(Database &database)
{
    QStringList fields;
    for (const auto &[patientField, rowField] : lookedUpFields())
        fields.append(patientField);
    // One lookup is shared by every copy of the join. fetch() clears it each time, so it holds
    // only the current batch's patients.
    auto lookup = std::make_shared<PatientLookup>(database, fields);
    return [lookup](QList<QVariantMap> &rows, QString *error) {
        // Distinct codes, in first-seen order: a batch with codes 7, 7, 9 and a null asks for 7
        // and 9 only.
        QList<qint64> codes;
        QSet<qint64> seen;
        for (const QVariantMap &row : rows) {
            const QVariant code = row.value(CodCliente);
            if (!code.isNull() && !seen.contains(code.toLongLong())) {
                seen.insert(code.toLongLong());
                codes.append(code.toLongLong());
            }
        }
        // Returning false makes QueryDataSource drop the batch and stop the walk, keeping the
        // error.
        if (!lookup->fetch(codes, error))
            return false;
        for (QVariantMap &row : rows) {
            const QVariant code = row.value(CodCliente);
            for (const auto &[patientField, rowField] : lookedUpFields())
                row.insert(rowField, code.isNull() ? QVariant() : lookup->value(code.toLongLong(), patientField));
        }
        return true;
    };
}

}

QStringList PatientSelection::items()
{
    QStringList list;
    for (const Choice &choice : Choices)
        list.append(QString::fromUtf8(choice.item));
    return list;
}

int PatientSelection::count()
{
    return int(std::size(Choices));
}

PatientSelection::PatientSelection(Database &database, int index)
    : m_index(index >= 0 && index < count() ? index : 0)
{
    if (m_index == 0) {
        m_rows = std::make_unique<QueryDataSource>(database, QStringLiteral("Clientes"));
        m_rows->query().orderBy({QStringLiteral("Cliente")});
    } else {
        m_rows = std::make_unique<QueryDataSource>(database, QStringLiteral("Doencas"));
        // Compared with the exact stored spelling from Choices, e.g. "OUTRA" for the item
        // "Outras".
        m_rows->query().where(Condition::equals(QStringLiteral("Doenca"), disease())).orderBy({CodCliente});
        m_rows->setJoin(patientJoin(database));
    }
}

PatientSelection::~PatientSelection() = default;

QString PatientSelection::disease() const
{
    return QString::fromUtf8(Choices[m_index].disease);
}

QString PatientSelection::listTitle() const
{
    return QStringLiteral("Relação de pacientes cadastrados :: ") + QString::fromUtf8(Choices[m_index].title);
}

QString PatientSelection::labelTitle() const
{
    return QStringLiteral("Impressão de etiquetas :: ") + QString::fromUtf8(Choices[m_index].labelTitle);
}

QString PatientSelection::stateField() const
{
    // Follows the renaming in lookedUpFields: disease rows carry the patient's state as UFCliente.
    return m_index == 0 ? QStringLiteral("UF") : QStringLiteral("UFCliente");
}

bool PatientSelection::open(QString *error)
{
    return m_rows->open(error);
}

Reports::DataSource &PatientSelection::rows()
{
    return *m_rows;
}

int PatientSelection::rowsRead() const
{
    return m_rows->rowsRead();
}
