/*
 * Tests PatientSelection, which pairs disease records with their patients' fields for the reports
 * and derives titles from a disease index. The shared database holds seven patients and 450
 * HIPERTENSÃO records cycling over codes 1 to 8, where 8 has no patient, so index 2 selects every
 * row. One test walks the row source twice through first, eof, value and next; the other checks
 * the titles, the disease text and the state field name for each index.
 */
#include "support/DataTestSupport.h"
#include "data/Database.h"
#include "reports/PatientSelection.h"
#include "reportengine/Report.h"

#include <QSqlError>
#include <QtTest>

using namespace Data;

namespace {

// More rows than one read-ahead batch holds, so lookups cross batch boundaries.
constexpr int DiseaseRows = 450;
constexpr int Patients = 7;
// Codes 1 to 7 get patients; code 8 is written into disease records only.
constexpr int MissingCode = 8;

QString nameOf(int code)
{
    return QStringLiteral("PACIENTE %1").arg(code);
}

bool fill(Database &database, QString *error)
{
    QSqlDatabase connection = database.connection();
    // One transaction for all 457 inserts.
    connection.transaction();
    for (int code = 1; code <= Patients; ++code) {
        if (!database.insertRow(QStringLiteral("Clientes"),
                                {{QStringLiteral("Cliente"), nameOf(code)}, {QStringLiteral("UF"), QStringLiteral("RJ")}},
                                error))
            return false;
    }
    // Codes 1..8 round and round; 8 has no patient.
    for (int row = 0; row < DiseaseRows; ++row) {
        // row % 8 + 1 cycles from 1 to 8: row 0 gets 1, row 7 gets 8 and row 449 gets 2.
        if (!database.insertRow(QStringLiteral("Doencas"),
                                {{QStringLiteral("CodCliente"), row % MissingCode + 1},
                                 {QStringLiteral("Doenca"), QStringLiteral("HIPERTENSÃO")},
                                 {QStringLiteral("UF"), QStringLiteral("SP")}},
                                error))
            return false;
    }
    if (connection.commit())
        return true;
    *error = connection.lastError().text();
    return false;
}

} // namespace

class TestPatientSelection : public QObject
{
    Q_OBJECT
private:
    SharedTestDatabases m_databases{fill};

private Q_SLOTS:
    void everyPassWalksEveryRowWithItsPatient_data() { DataTestSupport::addBackendRows(); }
    void everyPassWalksEveryRowWithItsPatient()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        // Index 2 is HIPERTENSÃO, the disease of every record.
        PatientSelection selection(*database, 2);
        QString error;
        QVERIFY2(selection.open(&error), qPrintable(error));
        // With a disease chosen, the patient's state comes as UFCliente, apart from the record's
        // own UF.
        QCOMPARE(selection.stateField(), QStringLiteral("UFCliente"));

        Reports::DataSource &rows = selection.rows();
        for (int pass = 0; pass < 2; ++pass) {
            QList<int> codes;
            // first rewinds, so the second pass reads every row again.
            rows.first();
            while (!rows.eof()) {
                const int code = rows.value(QStringLiteral("CodCliente")).toInt();
                codes.append(code);
                // A record whose code has no patient yields an empty name and an empty patient
                // state.
                const QString expected = code == MissingCode ? QString() : nameOf(code);
                QCOMPARE(rows.value(QStringLiteral("Cliente")).toString(), expected);
                QCOMPARE(rows.value(QStringLiteral("UFCliente")).toString(),
                         code == MissingCode ? QString() : QStringLiteral("RJ"));
                // UF remains the disease record's state, SP, on every row.
                QCOMPARE(rows.value(QStringLiteral("UF")).toString(), QStringLiteral("SP"));
                rows.next();
            }
            rows.next(); // past the end stays there
            QVERIFY(rows.eof());
            QCOMPARE(codes.size(), DiseaseRows);
            // rowsRead is 450 after each of the two passes.
            QCOMPARE(selection.rowsRead(), DiseaseRows);
            // Rows come in ascending patient-code order.
            QVERIFY(std::is_sorted(codes.cbegin(), codes.cend()));
            // 450 / 8 = 56: rows 7, 15 and so on up to 447 carry code 8.
            QCOMPARE(codes.count(MissingCode), DiseaseRows / MissingCode);
        }
    }

    void titles_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("disease");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("labels");
        const QString sqlite = QStringLiteral("sqlite");
        QTest::newRow("Todas") << sqlite << 0 << "" << "TODOS" << "TODAS AS DOENÇAS";
        QTest::newRow("Diabetes") << sqlite << 1 << "DIABETES" << "DIABETES" << "DIABETES";
        QTest::newRow("Hipertensão") << sqlite << 2 << "HIPERTENSÃO" << "HIPERTENSÃO" << "HIPERTENSÃO";
        QTest::newRow("Hiperlipidemia") << sqlite << 3 << "HIPERLIPIDEMIA (COLESTEROL ALTO)"
                                        << "HIPERLIPIDEMIA (COLESTEROL ALTO)" << "HIPERLIPIDEMIA (COLESTEROL ALTO)";
        QTest::newRow("Ácido úrico") << sqlite << 4 << "ÁCIDO ÚRICO (GOTA)" << "ÁCIDO ÚRICO (GOTA)"
                                     << "ÁCIDO ÚRICO (GOTA)";
        // Index 5 compares records with OUTRA while both titles say OUTRAS.
        QTest::newRow("Outras compares with OUTRA") << sqlite << 5 << "OUTRA" << "OUTRAS" << "OUTRAS";
        // Indexes outside 0 to 5, such as -1 and 6, behave like 0.
        QTest::newRow("below the range means every patient") << sqlite << -1 << "" << "TODOS" << "TODAS AS DOENÇAS";
        QTest::newRow("above the range means every patient") << sqlite << 6 << "" << "TODOS" << "TODAS AS DOENÇAS";
    }
    void titles()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        QFETCH(int, index);
        QFETCH(QString, disease);
        QFETCH(QString, list);
        QFETCH(QString, labels);
        const PatientSelection selection(*database, index);
        QCOMPARE(selection.disease(), disease);
        QCOMPARE(selection.listTitle(), QStringLiteral("Relação de pacientes cadastrados :: ") + list);
        QCOMPARE(selection.labelTitle(), QStringLiteral("Impressão de etiquetas :: ") + labels);
        // stateField is UF when no disease is chosen and UFCliente otherwise.
        QCOMPARE(selection.stateField(), disease.isEmpty() ? QStringLiteral("UF") : QStringLiteral("UFCliente"));
    }
};

QTEST_MAIN(TestPatientSelection)
#include "tst_patientselection.moc"
