/*
 * Checks the window that writes the patients' e-mail addresses to Email.csv in the workstation's
 * export folder, once for each database backend. Each test seeds the Clientes table through
 * addPatient and opens the window through ExportWindow. It then reads the window's three counts,
 * sets the check box and presses the export button. Last, it compares the boxes collected by a
 * MessageBoxResponder and the file's bytes as read by contents. Tests that add no patient use the
 * shared database seeded by addPatientsWithoutEmail, and the others get a fresh one; a test that
 * moves the export folder keeps an ExportFolderGuard alive for its whole run.
 */
#include "data/Alias.h"
#include "support/DataTestSupport.h"
#include "support/WindowDriver.h"
#include "kit/MessageBoxes.h"
#include "data/TableCursor.h"
#include "patients/UExportaEmail.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace Kit;
using namespace Data;

namespace {

// Expected first line of every export: column titles split by semicolons with an empty third
// column, ended by CR LF as every row is; a file holding only this means no patient was written.
const QByteArray Header = "Nome;End. de email;;Cod. cliente\r\n";

// Adds a patient and answers its code (0 when the table refused it).
int addPatient(Database &database, const QString &name, const QString &email, const QVariant &receberEmail)
{
    TableCursor patients(database, QStringLiteral("Clientes"));
    if (!patients.open() || !patients.insert() || !patients.setValue(QStringLiteral("Cliente"), name)
        || !patients.setValue(QStringLiteral("Email"), email)
        || !patients.setValue(QStringLiteral("ReceberEmail"), receberEmail) || !patients.post())
        return 0;
    // The code is read back after post, so it is the one the table assigned; a failed open,
    // insert, set or post answers 0, which callers test as false.
    return patients.value(QStringLiteral("CodCliente")).toInt();
}

bool addPatientsWithoutEmail(Database &database, QString *error)
{
    for (const QString &name : {QStringLiteral("ANA SEM EMAIL"), QStringLiteral("BRUNO SEM EMAIL")}) {
        // An empty e-mail with ReceberEmail true: both patients count in the total but in neither
        // e-mail count, which gives the counts 2, 0, 0.
        if (!addPatient(database, name, QString(), true)) {
            *error = QStringLiteral("O paciente %1 não foi incluído.").arg(name);
            return false;
        }
    }
    return true;
}

QString exportFile()
{
    return QDir(WorkstationSettings::exportFolder()).filePath(QStringLiteral("Email.csv"));
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives a marker instead of empty bytes, so a comparison with
    // Header or any row set fails and shows why.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

QString successMessage(const QString &folder)
{
    // The folder appears with the platform's separators and the text ends in one space, so the
    // expected message must be built exactly this way to compare equal.
    return QStringLiteral("Exportação efetuada com sucesso !\nFoi criado o arquivo EMAIL.CSV na pasta ")
           + QDir::toNativeSeparators(folder) + QLatin1Char(' ');
}

// The export window on the database, shown and active, freed before the database goes.
class ExportWindow : public WindowDriver<TFormExportarEmail>
{
public:
    explicit ExportWindow(Database &database)
        : WindowDriver(new TFormExportarEmail(database))
    {}

    QStringList counts() const
    {
        QStringList texts;
        // Order of the texts: all patients, patients with an e-mail, and those with an e-mail who
        // also want it.
        for (const char *name : {"edTotal", "edComEmail", "edReceberEmail"})
            texts << edit(QLatin1String(name))->text();
        return texts;
    }
    void setOnlyWanting(bool on) const
    {
        auto box = find<QCheckBox>(QStringLiteral("ckSoReceberEmail"));
        // Clicks only when the state differs, since a click toggles; the point lies inside the
        // widget, near its left edge at mid-height.
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }
    bool onlyWanting() const { return find<QCheckBox>(QStringLiteral("ckSoReceberEmail"))->isChecked(); }
    void exportNow() const { click(QStringLiteral("btExportar")); }
};

// Puts the export folder of the settings back when a test changed it.
class ExportFolderGuard
{
public:
    ExportFolderGuard() : m_folder(WorkstationSettings::exportFolder()) {}
    // Restores the setting even when a QVERIFY returns early, because the guard is a local
    // destroyed on any return.
    ~ExportFolderGuard() { WorkstationSettings::setExportFolder(m_folder); }

private:
    QString m_folder;
};

} // namespace

class tst_ExportaEmail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nobodyWithEmailGivesHeaderOnly_data();
    void nobodyWithEmailGivesHeaderOnly();
    void exportsByTheCheckBox_data();
    void exportsByTheCheckBox();
    void secondExportReplacesTheFirst_data();
    void secondExportReplacesTheFirst();
    void unwritableFolderIsReported_data();
    void unwritableFolderIsReported();

private:
    // Tests that add no patient share one database per backend.
    SharedTestDatabases m_withoutEmail{addPatientsWithoutEmail};
};

void tst_ExportaEmail::nobodyWithEmailGivesHeaderOnly_data()
{
    DataTestSupport::addBackendRows();
}

void tst_ExportaEmail::nobodyWithEmailGivesHeaderOnly()
{
    // The shared database: this test must add no patient, or the others using it would see other
    // counts.
    TERVANE_SHARED_DATABASE(database, m_withoutEmail);
    MessageBoxResponder boxes;
    ExportWindow window(*database);
    QVERIFY(window.isActive());
    // Two patients without e-mail: total 2, none with e-mail, none wanting it; the check box
    // starts unticked.
    QCOMPARE(window.counts(), (QStringList{"2", "0", "0"}));
    QVERIFY(!window.onlyWanting());

    window.exportNow();

    QCOMPARE(boxes.texts(), QStringList{successMessage(WorkstationSettings::exportFolder())});
    // With nobody to write, the export still succeeds and the file holds just the header.
    QCOMPARE(contents(exportFile()), Header);
}

void tst_ExportaEmail::exportsByTheCheckBox_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("onlyWanting");
    for (const QString &backend : DataTestSupport::backends) {
        QTest::addRow("%s: everybody with e-mail", qPrintable(backend)) << backend << false;
        QTest::addRow("%s: only who wants e-mail", qPrintable(backend)) << backend << true;
    }
}

void tst_ExportaEmail::exportsByTheCheckBox()
{
    QFETCH(bool, onlyWanting);
    TERVANE_TEST_DATABASE(db);
    Database &database = db.database();
    const int joao = addPatient(database, QStringLiteral("JOÃO DA SILVA; FILHO"), QStringLiteral("joão@correio.com.br"), true);
    const int maria = addPatient(database, QStringLiteral("MARIA  D'ÁVILA"), QStringLiteral("maria;ł@x.br"), false);
    const int sem = addPatient(database, QStringLiteral("CÉLIA SEM RESPOSTA"), QStringLiteral("celia@x.br"), QVariant());
    const int nenhum = addPatient(database, QStringLiteral("PEDRO"), QString(), true);
    // Any code of 0 means the seeding failed and the expected rows below could not be built.
    QVERIFY(joao && maria && sem && nenhum);

    MessageBoxResponder boxes;
    ExportWindow window(database);
    QVERIFY(window.isActive());
    // Worked counts: 4 patients; 3 with an e-mail, as PEDRO has none; 1 with an e-mail who wants
    // it, since MARIA refused, CÉLIA's ReceberEmail is null and PEDRO wants it but has no address.
    QCOMPARE(window.counts(), (QStringList{"4", "3", "1"}));
    window.setOnlyWanting(onlyWanting);
    QCOMPARE(window.onlyWanting(), onlyWanting);

    window.exportNow();

    QCOMPARE(boxes.texts(), QStringList{successMessage(WorkstationSettings::exportFolder())});
    // Names come out in title case without accents, while the address keeps its accented letter as
    // one byte; JOÃO is written whether the box is ticked or not.
    QByteArray expected = Header + "Joao Da Silva; Filho;jo\xE3o@correio.com.br;;" + QByteArray::number(joao) + "\r\n";
    if (!onlyWanting) {
        // Only with the box unticked: MARIA and CÉLIA have addresses but did not say yes. The
        // double space and apostrophe stay, Á becomes a, ł becomes ?, and semicolons inside the
        // name or the address are written as they are.
        expected += "Maria  D'avila;maria;?@x.br;;" + QByteArray::number(maria) + "\r\n";
        expected += "Celia Sem Resposta;celia@x.br;;" + QByteArray::number(sem) + "\r\n";
    }
    // Rows follow the codes, the order the patients were added in; by name CÉLIA would come first.
    QCOMPARE(contents(exportFile()), expected);
}

void tst_ExportaEmail::secondExportReplacesTheFirst_data()
{
    DataTestSupport::addBackendRows();
}

void tst_ExportaEmail::secondExportReplacesTheFirst()
{
    TERVANE_TEST_DATABASE(db);
    Database &database = db.database();
    const int wants = addPatient(database, QStringLiteral("ANA"), QStringLiteral("ana@x.br"), true);
    const int refuses = addPatient(database, QStringLiteral("BIA"), QStringLiteral("bia@x.br"), false);
    QVERIFY(wants && refuses);

    MessageBoxResponder boxes;
    ExportWindow window(database);
    QVERIFY(window.isActive());
    window.exportNow();
    // First export with the box unticked: ANA, who wants mail, and BIA, who refused, in code
    // order.
    QCOMPARE(contents(exportFile()),
             Header + "Ana;ana@x.br;;" + QByteArray::number(wants) + "\r\nBia;bia@x.br;;" + QByteArray::number(refuses)
                 + "\r\n");

    // The counts stay those of the opening; the file always has the rows of the moment.
    const int later = addPatient(database, QStringLiteral("CAIO"), QStringLiteral("caio@x.br"), true);
    QVERIFY(later);
    // Ticking the box now drops BIA and lets CAIO, added after the window opened, into the new
    // file.
    window.setOnlyWanting(true);
    window.exportNow();

    // One success box per export.
    QCOMPARE(boxes.texts().size(), 2);
    // The counts still read as at opening, 2, 2 and 1, although CAIO would make them 3, 3 and 2.
    QCOMPARE(window.counts(), (QStringList{"2", "2", "1"}));
    QCOMPARE(contents(exportFile()), Header + "Ana;ana@x.br;;" + QByteArray::number(wants) + "\r\nCaio;caio@x.br;;"
                                         + QByteArray::number(later) + "\r\n");
    // The second export wrote over Email.csv, leaving it the only file in the folder.
    QCOMPARE(QDir(WorkstationSettings::exportFolder()).entryList(QDir::Files), QStringList{"Email.csv"});
}

void tst_ExportaEmail::unwritableFolderIsReported_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("blocker"); // a file where the folder would be, or a folder named like the file
    for (const QString &backend : DataTestSupport::backends) {
        QTest::addRow("%s: folder below a file", qPrintable(backend)) << backend << QStringLiteral("file");
        QTest::addRow("%s: a folder takes the file's name", qPrintable(backend)) << backend << QStringLiteral("folder");
    }
}

void tst_ExportaEmail::unwritableFolderIsReported()
{
    QFETCH(QString, blocker);
    TERVANE_SHARED_DATABASE(database, m_withoutEmail);
    ExportFolderGuard keepFolder;
    // The guard is built before the temporary place, so the place is removed first and the setting
    // is restored last.
    QTemporaryDir place;
    QVERIFY(place.isValid());
    QString folder = place.filePath(QStringLiteral("Export"));
    if (blocker == QLatin1String("file")) {
        QFile file(place.filePath(QStringLiteral("arquivo")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file now exists, empty, so a folder below it can never be created.
        folder = file.fileName() + QStringLiteral("/Export");
    } else {
        // Here the folder exists, but Email.csv inside it is a directory, so the file itself
        // cannot be written.
        QVERIFY(QDir().mkpath(QDir(folder).filePath(QStringLiteral("Email.csv"))));
    }
    QVERIFY(WorkstationSettings::setExportFolder(folder));

    MessageBoxResponder boxes;
    ExportWindow window(*database);
    QVERIFY(window.isActive());
    window.exportNow();

    // Exactly one box, critical, naming the folder as the user sees it, with no success text and
    // no regular Email.csv left behind.
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QVERIFY2(boxes.last().text.contains(QDir::toNativeSeparators(folder)), qPrintable(boxes.last().text));
    QVERIFY(!boxes.last().text.contains(QStringLiteral("sucesso")));
    QVERIFY(!QFileInfo(QDir(folder).filePath(QStringLiteral("Email.csv"))).isFile());
}

QTEST_MAIN(tst_ExportaEmail)
#include "tst_exportaemail.moc"
