/*
 * Generates clinical follow-up rows deterministically from a seed and a row number, so any row can
 * be rebuilt without storing the table. Row numbers are 1-based and run a round of visits at a
 * time. The remainder against the number of service patients picks the patient, the quotient picks
 * the visit, and the visit fixes the date. Each row begins with the patient code and the date,
 * followed by table-specific values in the order fields() lists them. A table not named in
 * tables() gets only those two values.
 */
#include "SyntheticClinical.h"

#include "SyntheticData.h"

#include <QDate>
#include <QTime>

namespace {

const char *const Diseases[] = {"DIABETES", "HIPERTENSÃO", "HIPERLIPIDEMIA (COLESTEROL ALTO)", "ÁCIDO ÚRICO (GOTA)",
                                "OUTRA"};
const char *const States[] = {"RJ", "RJ", "RJ", "SP", "MG", "ES"};
const char *const Medicines[] = {"LOSARTANA POTÁSSICA 50MG", "HIDROCLOROTIAZIDA 25MG", "METFORMINA 850MG",
                                 "SINVASTATINA 20MG", "ANLODIPINO 5MG", "ÁCIDO ACETILSALICÍLICO 100MG",
                                 "ALOPURINOL 300MG", "GLIBENCLAMIDA 5MG", "ENALAPRIL 10MG", "OMEPRAZOL 20MG"};
const char *const Doses[] = {"1 COMP PELA MANHÃ", "1 COMP DE 12/12H", "1 COMP À NOITE", "1 COMP DE 8/8H",
                             "2 COMP PELA MANHÃ"};
const char *const Uses[] = {"EM JEJUM", "APÓS O CAFÉ", "APÓS O ALMOÇO", "ANTES DE DORMIR", "COM ÁGUA"};
const char *const Laboratories[] = {"LABORATÓRIO SÃO LUCAS", "LABORATÓRIO SERGIO FRANCO", "LABORATÓRIO BRONSTEIN",
                                    "LABORATÓRIO LAMEGO", "LABORATÓRIO NOSSA SENHORA"};
// The empty entries here become null values through note().
const char *const Notes[] = {"", "", "", "", "PACIENTE EM JEJUM DE 12 HORAS", "SEM QUEIXAS",
                             "RELATA TONTURA PELA MANHÃ", "ESQUECEU A DOSE DE ONTEM"};

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// An empty pick becomes a null QVariant, so a missing note is stored as null rather than as empty
// text.
QVariant note(Random &random)
{
    const QString chosen = text(random.pick(Notes));
    return chosen.isEmpty() ? QVariant() : QVariant(chosen);
}

QString hour(Random &random)
{
    // Adds 0 to 659 minutes to 07:00, giving times from 07:00 to 17:59.
    return QTime(7, 0).addSecs(60 * random.below(11 * 60)).toString(QStringLiteral("hh:mm"));
}

QString council(Random &random)
{
    // A number from 10000 to 999999.
    return QString::number(10000 + random.below(990000));
}

}

// The patient count is raised to at least 1, so patientsWithRows() is at least 1 and the divisions
// in row() never use zero.
SyntheticClinical::SyntheticClinical(quint64 seed, qint64 patients)
    : m_seed(seed)
    , m_patients(qMax<qint64>(1, patients))
{}

QStringList SyntheticClinical::tables()
{
    return {"PesoAltura", "Doencas", "Pressao", "Glicose", "Colesterol", "AcidoUrico", "FezesUrina", "Medicamentos"};
}

QStringList SyntheticClinical::fields(const QString &table)
{
    // The first field of each list receives the patient code and the second the date. Each list
    // must follow the order of the values row() appends for that table. An unknown table gives an
    // empty list.
    if (table == QLatin1String("PesoAltura"))
        return {"CodCliente", "DataMedicao", "Peso", "Altura", "IMC"};
    if (table == QLatin1String("Doencas"))
        return {"CodCliente", "DataDoenca", "Crm", "Obs", "Doenca", "UF"};
    if (table == QLatin1String("Pressao"))
        return {"Controle", "DataPressao", "HoraPressao", "Diastolica", "Sistolica", "Observacao"};
    if (table == QLatin1String("Glicose"))
        return {"Controle", "DataGlicose", "HoraGlicose", "Valor", "Observacao", "Tipo", "Glicosada"};
    if (table == QLatin1String("Colesterol"))
        return {"Controle", "DataColesterol", "Colesterol", "Triglicerideos", "Hdl", "Lipideos", "Vldl", "Ldl",
                "Aspecto", "Observacao", "Responsavel", "Laboratorio"};
    if (table == QLatin1String("AcidoUrico"))
        return {"Controle", "DataAcido", "Observacao", "AcidoUrico", "Creatinina", "Ureia"};
    if (table == QLatin1String("FezesUrina"))
        return {"Controle", "DataFezesUrina", "Urina", "Fezes"};
    if (table == QLatin1String("Medicamentos"))
        return {"Controle", "DataMedicamentos", "Aux", "Medicamento", "Posologia", "ComoUsa", "Observacao", "Reacoes",
                "CRM", "UF", "Tipo"};
    return {};
}

qint64 SyntheticClinical::patientsWithRows() const
{
    // Rounds up: 25 patients give (25 + 9) / 10 = 3 service patients, with codes 1, 11 and 21.
    return (m_patients + ClinicalShare - 1) / ClinicalShare;
}

qint64 SyntheticClinical::patientCode(qint64 serviceNumber)
{
    // Service patients are every tenth code starting at 1: number 0 gives 1, number 2 gives 21.
    return 1 + serviceNumber * ClinicalShare;
}

QVariantList SyntheticClinical::row(const QString &table, qint64 number) const
{
    // With 3 service patients, number 5 gives visit (5 - 1) / 3 = 1 and patient patientCode(4 % 3)
    // = 11, which is the second patient's second visit.
    const qint64 visit = (number - 1) / patientsWithRows();
    const qint64 patient = patientCode((number - 1) % patientsWithRows());
    // The row number and the table's position (shifted into the top byte) are both mixed into the
    // seed. The same number therefore yields different values in each table while staying
    // reproducible. Values are drawn in a fixed order, so reordering the draws below changes every
    // later value of the row.
    Random random(m_seed ^ (quint64(number) * 0x9E3779B97F4A7C15ULL) ^ (quint64(tables().indexOf(table) + 1) << 56));
    // A visit about every two months from the start of the follow-up.
    const QDate day = QDate(2019, 1, 1).addDays(visit * 61 + random.below(30));

    QVariantList values{patient, day};
    if (table == QLatin1String("PesoAltura")) {
        // Height runs from 1.50 to 1.94 m and weight from 50.0 to 109.9 kg. The index is weight
        // over height squared, e.g. 72 / (1.60 × 1.60) = 28.1.
        const double height = 1.50 + random.below(45) / 100.0;
        const double weight = 50.0 + random.below(600) / 10.0;
        values << weight << height << weight / (height * height);
    } else if (table == QLatin1String("Doencas")) {
        values << council(random) << note(random) << text(random.pick(Diseases)) << text(random.pick(States));
    } else if (table == QLatin1String("Pressao")) {
        const int diastolic = 60 + random.below(50);
        // Systolic is 30 to 79 above the diastolic drawn first, so the higher reading always
        // follows the lower one.
        values << hour(random) << diastolic << diastolic + 30 + random.below(50) << note(random);
    } else if (table == QLatin1String("Glicose")) {
        // Glucose runs from 70 to 249. The glycated value is drawn only when chance(30) passes and
        // is null otherwise.
        values << hour(random) << 70 + random.below(180) << note(random)
               << (random.chance(70) ? QStringLiteral("JEJUM") : QStringLiteral("PRANDIAL"))
               << (random.chance(30) ? QVariant(4.5 + random.below(60) / 10.0) : QVariant());
    } else if (table == QLatin1String("Colesterol")) {
        const int hdl = 30 + random.below(50);
        const int triglycerides = 80 + random.below(250);
        const int ldl = 70 + random.below(150);
        // Total is HDL + LDL + triglycerides / 5 in integer division, and the VLDL column is that
        // same fifth: HDL 40, LDL 100 and triglycerides 150 give VLDL 30 and total 170.
        values << hdl + ldl + triglycerides / 5 << triglycerides << hdl << 400 + random.below(500)
               << triglycerides / 5 << ldl << QStringLiteral("LÍMPIDO") << note(random) << QStringLiteral("DR. RESPONSÁVEL")
               << text(random.pick(Laboratories));
    } else if (table == QLatin1String("AcidoUrico")) {
        values << note(random) << 3.0 + random.below(60) / 10.0 << 0.6 + random.below(10) / 10.0
               << 20.0 + random.below(30);
    } else if (table == QLatin1String("FezesUrina")) {
        values << (random.chance(80) ? QStringLiteral("NORMAL") : QStringLiteral("PRESENÇA DE LEUCÓCITOS"))
               << (random.chance(85) ? QStringLiteral("NORMAL") : QStringLiteral("PARASITOLÓGICO POSITIVO"));
    } else if (table == QLatin1String("Medicamentos")) {
        // The row number itself fills Aux, Reacoes is always null and Tipo is always "CRM".
        values << number << text(random.pick(Medicines)) << text(random.pick(Doses)) << text(random.pick(Uses))
               << note(random) << QVariant() << council(random) << text(random.pick(States)) << QStringLiteral("CRM");
    }
    return values;
}
