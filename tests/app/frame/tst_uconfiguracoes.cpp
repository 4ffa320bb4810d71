/*
 * Drives the settings window TFormConfiguracoes through its named controls the way a user would,
 * by typing, choosing from lists and clicking, and then checks what it stored. What it stores is
 * the pharmacist's identity, workstation settings such as the initial password and folders, and
 * the data location, which is either an SQLite folder or a PostgreSQL server. Each test runs in
 * its own TestHome, and a MessageBoxResponder records the message boxes instead of letting them
 * block. The helpers bring the tab that holds a control to the front before using it. windowIsGone
 * flushes deferred deletions so that a closed window shows up as a null QPointer.
 */
#include "data/Alias.h"
#include "support/DataTestSupport.h"
#include "data/Database.h"
#include "data/FarmaIdentidade.h"
#include "data/PasswordHash.h"
#include "support/KeyTyping.h"
#include "kit/MessageBoxes.h"
#include "support/TestSupport.h"
#include "frame/UConfiguracoes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace Kit;
using namespace Data;

namespace {

// A CPF the window accepts. invalidCpfIsRefused shows that the same number with a changed last
// digit, or with one digit fewer, is refused.
const QString ValidCpf = QStringLiteral("52998224725");

// Folder fields show paths with the platform's separators, so both the typed text and the expected
// field contents go through this conversion.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Lists every entry of a folder, hidden and system ones included, so that comparing the list
// before and after an action catches any file the action created. A folder that does not exist
// gives an empty list.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

void writeFile(const QString &path, const QByteArray &contents)
{
    // The file is closed, and its contents written out, when it goes out of scope at the end of
    // the helper.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

} // namespace

class TestConfiguracoes : public QObject
{
    Q_OBJECT
private:
    // The window deletes itself when it closes. The QPointer then reads null, which is what
    // windowIsGone tests and why cleanup() may find nothing to delete.
    QPointer<TFormConfiguracoes> m_window;

    bool openWindow()
    {
        // Always builds a new window. The result is whether Qt reported it exposed within QTest's
        // timeout.
        m_window = new TFormConfiguracoes;
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window);
    }

    template<typename Widget = QWidget>
    Widget *control(const char *name) const
    {
        // Looks the control up by object name among all descendants of the window. A name that is
        // not found logs a warning naming it and returns null.
        auto widget = m_window->findChild<Widget *>(QLatin1String(name));
        if (!widget)
            qWarning("no control %s", name);
        return widget;
    }

    // The tab that holds a control comes to the front, as the user would bring it before typing there.
    void showPageOf(QWidget *widget) const
    {
        // Every page is checked. A control that sits on no page leaves the current tab unchanged.
        auto pages = control<QTabWidget>("pcConfiguracoes");
        for (int index = 0; index < pages->count(); ++index) {
            if (pages->widget(index)->isAncestorOf(widget))
                pages->setCurrentIndex(index);
        }
    }

    void type(const char *name, const QString &text) const
    {
        auto edit = control<QLineEdit>(name);
        showPageOf(edit);
        edit->setFocus();
        // Selecting everything and pressing Delete empties the field first, so the field ends up
        // holding only the new text. Typing an empty string therefore leaves the field empty.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, text);
    }

    void choose(const char *name, const QString &item) const
    {
        auto combo = control<QComboBox>(name);
        showPageOf(combo);
        // Typing the first letters relies on the combo box's keyboard search to select the
        // matching entry. For example, "req" picks "require" in sslModeIsChosenForTheServer.
        QTest::keyClicks(combo, item);
    }

    void click(const char *name) const
    {
        auto button = control<QAbstractButton>(name);
        showPageOf(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void setPort(int port) const
    {
        auto spin = control<QSpinBox>("edPorta");
        showPageOf(spin);
        spin->setFocus();
        // Ctrl+A selects the spin box's current text so the typed digits replace it. The Tab
        // afterwards moves focus away so the spin box commits the typed value.
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, QString::number(port));
        QTest::keyClick(spin, Qt::Key_Tab);
    }

    void pointAtSqlite(const QString &folder) const
    {
        // Choosing SQLite comes first because the folder field is enabled only while SQLite is
        // chosen, as the isEnabled checks in the round-trip test show.
        click("rbSQLite");
        type("edPastaDados", native(folder));
    }

    void pointAtPostgres(const QString &host, int port, const QString &database, const QString &user) const
    {
        // Choosing PostgreSQL first enables the server fields, which are disabled while SQLite is
        // chosen.
        click("rbPostgreSQL");
        type("edServidor", host);
        setPort(port);
        type("edBanco", database);
        type("edUsuario", user);
    }

    bool windowIsGone() const
    {
        // Closing the window only schedules its deletion. Sending the posted DeferredDelete events
        // runs that deletion now, so the pointer is null only if the window really closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_window.isNull();
    }

private Q_SLOTS:
    // Runs after every test function. When the window already closed itself the QPointer is null
    // and nothing is deleted.
    void cleanup() { delete m_window; }

    void everySettingSurvivesSavingAndOpeningAgain_data()
    {
        QTest::addColumn<QString>("title");
        // storedTitle is how the chosen title is saved: "Dr." as "0" and "Dra." as "1".
        QTest::addColumn<QString>("storedTitle");
        QTest::addColumn<QString>("backend");
        QTest::newRow("Dr., data on a PostgreSQL server") << "Dr." << "0" << "postgres";
        QTest::newRow("Dra., data in another SQLite folder") << "Dra." << "1" << "sqlite";
    }
    void everySettingSurvivesSavingAndOpeningAgain()
    {
        QFETCH(QString, title);
        QFETCH(QString, storedTitle);
        QFETCH(QString, backend);
        TestHome home;
        MessageBoxResponder responder;
        const QString exportFolder = home.path() + "/saida/email";
        const QString backupFolder = home.path() + "/copias/KLV";
        const QString dataFolder = home.path() + "/dados";
        QVERIFY(QDir().mkpath(dataFolder));
        QVERIFY(openWindow());

        // The name and CRF are typed in small letters to show that they are stored in capitals.
        // The e-mail keeps the case it was typed in.
        choose("cbTitulo", title);
        type("edNome", QStringLiteral("maria josé da conceição"));
        type("edCRF", QStringLiteral("12345a"));
        choose("cbUF", QStringLiteral("SP"));
        type("edTel1", QStringLiteral("(21) 2222-3333"));
        type("edTel2", QStringLiteral("(21) 99999-8888"));
        type("edEmail", QStringLiteral("Maria@Farmacia.com.br"));
        type("edCPF", ValidCpf);
        // The initial password is stored in capitals and only as a hash, so it is checked below
        // with PasswordHash::verify against "AB1C".
        type("edSenhaInicial", QStringLiteral("ab1c"));
        type("edPastaExportacao", native(exportFolder));
        type("edPastaBackup", native(backupFolder));
        choose("cbUFCep", QStringLiteral("MG"));
        if (backend == QLatin1String("postgres"))
            pointAtPostgres(QStringLiteral("servidor.farmacia"), 5433, QStringLiteral("tervane_loja"),
                            QStringLiteral("balcao"));
        else
            pointAtSqlite(dataFolder);
        // Changing the data location brings exactly one message: the new location takes effect
        // from the next start.
        click("btGravar");

        QCOMPARE(responder.texts(), QStringList{QStringLiteral("A nova localização dos dados vale a partir da "
                                                               "próxima vez que o Tervane for aberto.")});
        QVERIFY(windowIsGone());

        const FarmaIdentidade identity = FarmaIdentidade::load();
        QCOMPARE(identity.Titulo, storedTitle);
        QCOMPARE(identity.Nome, QStringLiteral("MARIA JOSÉ DA CONCEIÇÃO"));
        QCOMPARE(identity.CRF, QStringLiteral("12345A"));
        QCOMPARE(identity.UF, QStringLiteral("SP"));
        QCOMPARE(identity.Tel1, QStringLiteral("(21) 2222-3333"));
        QCOMPARE(identity.Tel2, QStringLiteral("(21) 99999-8888"));
        QCOMPARE(identity.Email, QStringLiteral("Maria@Farmacia.com.br"));
        QCOMPARE(identity.CPF, ValidCpf);
        QVERIFY(PasswordHash::verify(WorkstationSettings::initialPasswordHash(), QStringLiteral("AB1C")));
        QCOMPARE(WorkstationSettings::exportFolder(), exportFolder);
        QCOMPARE(WorkstationSettings::backupFolder(), backupFolder);
        // Saving created the export and backup folders, which did not exist before the save.
        QVERIFY(QFileInfo(exportFolder).isDir());
        QVERIFY(QFileInfo(backupFolder).isDir());
        QCOMPARE(WorkstationSettings::postalCodeState(), QStringLiteral("MG"));
        const AliasSettings location = AliasSettings::load();
        if (backend == QLatin1String("postgres")) {
            QCOMPARE(location.backend, AliasSettings::Backend::Postgres);
            QCOMPARE(location.host, QStringLiteral("servidor.farmacia"));
            QCOMPARE(location.port, 5433);
            QCOMPARE(location.database, QStringLiteral("tervane_loja"));
            QCOMPARE(location.user, QStringLiteral("balcao"));
        } else {
            QCOMPARE(location.backend, AliasSettings::Backend::Sqlite);
            QCOMPARE(location.dataDirectory, dataFolder);
        }

        // Reopening must show every stored value again, except the initial password, which is
        // never shown.
        QVERIFY(openWindow());
        QCOMPARE(control<QComboBox>("cbTitulo")->currentText(), title);
        QCOMPARE(control<QLineEdit>("edNome")->text(), identity.Nome);
        QCOMPARE(control<QLineEdit>("edCRF")->text(), identity.CRF);
        QCOMPARE(control<QComboBox>("cbUF")->currentText(), identity.UF);
        QCOMPARE(control<QLineEdit>("edTel1")->text(), identity.Tel1);
        QCOMPARE(control<QLineEdit>("edTel2")->text(), identity.Tel2);
        QCOMPARE(control<QLineEdit>("edEmail")->text(), identity.Email);
        QCOMPARE(control<QLineEdit>("edCPF")->text(), ValidCpf);
        QCOMPARE(control<QLineEdit>("edSenhaInicial")->text(), QString());
        QCOMPARE(control<QLineEdit>("edPastaExportacao")->text(), native(exportFolder));
        QCOMPARE(control<QLineEdit>("edPastaBackup")->text(), native(backupFolder));
        QCOMPARE(control<QComboBox>("cbUFCep")->currentText(), QStringLiteral("MG"));
        // Only the fields of the chosen backend are enabled. PostgreSQL's server field and
        // SQLite's folder field are never enabled at the same time.
        QCOMPARE(control<QRadioButton>("rbPostgreSQL")->isChecked(), backend == QLatin1String("postgres"));
        QCOMPARE(control<QLineEdit>("edServidor")->isEnabled(), backend == QLatin1String("postgres"));
        QCOMPARE(control<QLineEdit>("edPastaDados")->isEnabled(), backend == QLatin1String("sqlite"));
        if (backend == QLatin1String("postgres")) {
            QCOMPARE(control<QLineEdit>("edServidor")->text(), location.host);
            QCOMPARE(control<QSpinBox>("edPorta")->value(), 5433);
            QCOMPARE(control<QLineEdit>("edBanco")->text(), location.database);
            QCOMPARE(control<QLineEdit>("edUsuario")->text(), location.user);
        } else {
            QCOMPARE(control<QLineEdit>("edPastaDados")->text(), native(dataFolder));
        }

        // Saving again without changes keeps every value and says nothing about the data location.
        responder.clear();
        // Keeps the exact bytes of the settings file so the second save can be compared byte for
        // byte. A file that cannot be read gives an empty array.
        const QByteArray before = [&] {
            QFile file(AliasSettings::settingsFile());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        click("btGravar");
        QVERIFY(windowIsGone());
        QCOMPARE(responder.texts(), QStringList());
        QFile after(AliasSettings::settingsFile());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    void initialPasswordIsNeverShownAndKeptWhenLeftEmpty_data()
    {
        QTest::addColumn<QString>("typed");
        // "ZX9" is stored before the window opens. An empty field keeps it, and typed text is
        // upper-cased and cut to four characters, so "abcdef" becomes "ABCD".
        QTest::addColumn<QString>("stored");
        QTest::newRow("left empty keeps the stored one") << "" << "ZX9";
        QTest::newRow("typed replaces it in capitals") << "k7b" << "K7B";
        QTest::newRow("cut at four characters") << "abcdef" << "ABCD";
    }
    void initialPasswordIsNeverShownAndKeptWhenLeftEmpty()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TestHome home;
        MessageBoxResponder responder;
        // Gives the workstation a stored password, so the "left empty" row has something to keep.
        QVERIFY(WorkstationSettings::setInitialPassword(QStringLiteral("ZX9")));
        QVERIFY(openWindow());
        auto password = control<QLineEdit>("edSenhaInicial");
        // The stored password is never put into the field; the field starts empty, masked, and
        // with a hint.
        QCOMPARE(password->text(), QString());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(password->placeholderText(), QStringLiteral("deixe em branco para manter"));

        type("edSenhaInicial", typed);
        // A name is typed so the save has something else to store, whatever the password row does.
        type("edNome", QStringLiteral("ANA"));
        click("btGravar");
        QVERIFY(windowIsGone());
        QVERIFY(PasswordHash::verify(WorkstationSettings::initialPasswordHash(), stored));
        QCOMPARE(FarmaIdentidade::load().Nome, QStringLiteral("ANA"));
        // No message box may contain the password in clear text.
        for (const QString &text : responder.texts())
            QVERIFY2(!text.contains(stored), qPrintable(text));
    }

    void sslModeIsChosenForTheServer_data()
    {
        // The list's item data holds the mode string that gets saved, so the checks read
        // currentData rather than the text shown.
        QTest::addColumn<QString>("typed");  // the first letters typed into the list
        QTest::addColumn<QString>("stored");
        QTest::newRow("verify-full for a server on the network") << "verify-f" << "verify-full";
        QTest::newRow("require") << "req" << "require";
    }
    void sslModeIsChosenForTheServer()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TestHome home;
        MessageBoxResponder responder;
        QVERIFY(openWindow());
        auto ssl = control<QComboBox>("cbSSL");
        // Starts at "prefer", and the list stays disabled until PostgreSQL is chosen.
        QCOMPARE(ssl->currentData().toString(), QStringLiteral("prefer"));
        QVERIFY(!ssl->isEnabled());
        pointAtPostgres(QStringLiteral("servidor.farmacia"), 5432, QStringLiteral("tervane"), QStringLiteral("balcao"));
        QVERIFY(ssl->isEnabled());
        choose("cbSSL", typed);
        click("btGravar");
        QVERIFY(windowIsGone());
        QCOMPARE(AliasSettings::load().sslMode, stored);

        QVERIFY(openWindow());
        QCOMPARE(control<QComboBox>("cbSSL")->currentData().toString(), stored);
    }

    void invalidCpfIsRefused_data()
    {
        QTest::addColumn<QString>("cpf");
        QTest::newRow("wrong check digits") << "52998224724";
        QTest::newRow("ten digits") << "5299822472";
    }
    // A refused CPF keeps the window open, brings the pharmacist tab to the front, puts focus on
    // the CPF field and writes no settings file. Typing a valid CPF then lets the same save go
    // through.
    void invalidCpfIsRefused()
    {
        QFETCH(QString, cpf);
        TestHome home;
        MessageBoxResponder responder;
        QVERIFY(openWindow());
        type("edCPF", cpf);
        type("edNome", QStringLiteral("ANA"));
        click("btGravar");

        QCOMPARE(responder.texts(), QStringList{QStringLiteral("CPF inválido!")});
        QVERIFY(!windowIsGone());
        QCOMPARE(control<QTabWidget>("pcConfiguracoes")->currentWidget()->objectName(),
                 QStringLiteral("tsFarmaceutico"));
        QCOMPARE(m_window->focusWidget(), control<QLineEdit>("edCPF"));
        QVERIFY(!QFile::exists(AliasSettings::settingsFile()));

        type("edCPF", ValidCpf);
        click("btGravar");
        QVERIFY(windowIsGone());
        QCOMPARE(FarmaIdentidade::load().CPF, ValidCpf);
    }

    void folderThatCannotBeUsedIsRefusedByName_data()
    {
        QTest::addColumn<QByteArray>("edit");
        // Each path is relative to the test home, where the test writes a file named "arquivo". A
        // folder under that file cannot be created, and "arquivo" itself is a file rather than a
        // folder.
        QTest::addColumn<QString>("folder"); // under the test home; "arquivo" is a file there
        QTest::addColumn<QString>("message");
        QTest::newRow("export folder under a file")
            << QByteArray("edPastaExportacao") << "arquivo/email"
            << "A pasta de exportação %1 não existe e não pôde ser criada.";
        QTest::newRow("backup folder under a file") << QByteArray("edPastaBackup") << "arquivo/KLV"
                                                    << "A pasta de backup %1 não existe e não pôde ser criada.";
        QTest::newRow("backup folder is a file") << QByteArray("edPastaBackup") << "arquivo"
                                                 << "A pasta de backup %1 é um arquivo, não uma pasta.";
    }
    void folderThatCannotBeUsedIsRefusedByName()
    {
        QFETCH(QByteArray, edit);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        TestHome home;
        MessageBoxResponder responder;
        writeFile(home.path() + "/arquivo", "não é uma pasta");
        const QString path = home.path() + '/' + folder;
        QVERIFY(openWindow());
        type(edit.constData(), native(path));
        click("btGravar");

        // The expected message is the row's text with %1 replaced by the native path, and it is
        // the only box shown.
        QCOMPARE(responder.texts(), QStringList{message.arg(native(path))});
        QVERIFY(!windowIsGone());
        // After the refusal, focus goes back to the field that holds the rejected folder.
        QCOMPARE(m_window->focusWidget(), control<QLineEdit>(edit.constData()));
        QVERIFY(!QFile::exists(AliasSettings::settingsFile()));
    }

    void testConnectionSaysWhatFailed_data()
    {
        // location selects the setup: "missing" makes no folder, "text file" puts text where the
        // SQLite file would be, "database" creates a real database, "empty" leaves the folder
        // empty, and "closed port" points at port 1 on the local host.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing folder") << "missing" << "A pasta de dados %1 não existe.";
        QTest::newRow("text file posing as the database")
            << "text file" << "O arquivo %1 não é um banco de dados do Tervane.";
        QTest::newRow("closed PostgreSQL port")
            << "closed port" << "Não foi possível conectar ao banco de dados 127.0.0.1:1/tervane: "
                                "o servidor 127.0.0.1:1 não está acessível.";
        QTest::newRow("folder with a database") << "database" << "Conexão bem-sucedida.";
        QTest::newRow("empty folder") << "empty" << "Conexão bem-sucedida.\nO local ainda não tem banco de dados";
    }
    void testConnectionSaysWhatFailed()
    {
        QFETCH(QString, location);
        QFETCH(QString, expected);
        TestHome home;
        MessageBoxResponder responder;
        const QString folder = home.path() + "/dados";
        const QString file = folder + "/Tervane.sqlite";
        const QByteArray text("Nome;Telefone\nANA;2222-3333\n");
        if (location != QLatin1String("missing"))
            QVERIFY(QDir().mkpath(folder));
        if (location == QLatin1String("text file"))
            writeFile(file, text);
        if (location == QLatin1String("database")) {
            AliasSettings settings;
            settings.dataDirectory = folder;
            QString error;
            QVERIFY2(Database::open(settings, &error), qPrintable(error));
        }
        // The folder's entries are recorded so the test can show that testing the connection
        // created nothing.
        const QStringList entriesBefore = entriesOf(folder);

        QVERIFY(openWindow());
        if (location == QLatin1String("closed port"))
            pointAtPostgres(QStringLiteral("127.0.0.1"), 1, QStringLiteral("tervane"), QStringLiteral("balcao"));
        else
            pointAtSqlite(folder);
        // Testing the connection must show exactly one box, whatever the outcome.
        click("btTestarConexao");

        QCOMPARE(responder.boxes().size(), 1);
        const QString said = responder.last().text;
        // The message about a missing folder names the folder. The other messages name the
        // database file.
        const QString shownPath = location == QLatin1String("missing") ? native(folder) : native(file);
        // Only the beginning of the message is compared, so text added after it still passes. That
        // is also how the "empty" row's expectation passes, since it starts with the success text.
        QVERIFY2(said.startsWith(expected.contains(QLatin1String("%1")) ? expected.arg(shownPath) : expected),
                 qPrintable(said));
        QCOMPARE(entriesOf(folder), entriesBefore);
        if (location == QLatin1String("text file")) {
            QFile same(file);
            QVERIFY(same.open(QIODevice::ReadOnly));
            // The text file posing as a database must be left byte for byte as it was written.
            QCOMPARE(same.readAll(), text);
        }
        QVERIFY(!windowIsGone());
        // Testing the connection never saves the settings and never closes the window.
        QVERIFY(!QFile::exists(AliasSettings::settingsFile()));
    }

    void probeCreatesNothingAtAnEmptyLocation_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("empty folder") << true;
        QTest::newRow("default folder not there yet") << false;
    }
    // Database::probe reports an empty location through its flag without creating anything. It
    // does not create the folder when the folder is missing, and it creates no file when the
    // folder exists.
    void probeCreatesNothingAtAnEmptyLocation()
    {
        QFETCH(bool, folderExists);
        TestHome home;
        AliasSettings settings = AliasSettings::load();
        if (folderExists)
            QVERIFY(QDir().mkpath(settings.dataDirectory));
        QString error;
        bool empty = false;
        QVERIFY2(Database::probe(settings, &error, &empty), qPrintable(error));
        QVERIFY(empty);
        // The folder exists afterwards only if the test made it. entriesOf gives an empty list for
        // a missing folder as well as for an empty one.
        QCOMPARE(QFileInfo::exists(settings.dataDirectory), folderExists);
        QCOMPARE(entriesOf(settings.dataDirectory), QStringList());

        // open() then creates the database the probe promised, and the probe sees it as ready.
        QVERIFY2(Database::open(settings, &error), qPrintable(error));
        QVERIFY2(Database::probe(settings, &error, &empty), qPrintable(error));
        QVERIFY(!empty);
    }

    void testConnectionReachesThePostgresServer()
    {
        PostgresTestServer server;
        // The rest of the test runs only when TERVANE_REQUIRE_POSTGRES is satisfied by the server
        // that PostgresTestServer describes.
        TERVANE_REQUIRE_POSTGRES(server);
        TestDatabase database(QStringLiteral("postgres"));
        QString error;
        QVERIFY2(database.create(&error), qPrintable(error));
        MessageBoxResponder responder;
        QVERIFY(openWindow());
        const AliasSettings &settings = database.settings();
        pointAtPostgres(settings.host, settings.port, settings.database, settings.user);
        click("btTestarConexao");
        QCOMPARE(responder.texts(), QStringList{QStringLiteral("Conexão bem-sucedida.")});

        // The same server with a database name that does not exist there gives a message naming
        // that database.
        type("edBanco", settings.database + QStringLiteral("_nao_existe"));
        click("btTestarConexao");
        QVERIFY2(responder.last().text.contains(QStringLiteral("o banco de dados %1_nao_existe não existe no servidor")
                                                    .arg(settings.database)),
                 qPrintable(responder.last().text));
    }

    void cancelLeavesTheSettingsAsTheyWere()
    {
        TestHome home;
        MessageBoxResponder responder;
        QVERIFY(openWindow());
        type("edNome", QStringLiteral("ANA"));
        click("rbPostgreSQL");
        // Escape in a field closes the window without saving, even after edits, and without
        // showing any box.
        QTest::keyClick(control<QLineEdit>("edServidor"), Qt::Key_Escape);
        QVERIFY(windowIsGone());
        QVERIFY(!QFile::exists(AliasSettings::settingsFile()));
        QCOMPARE(responder.texts(), QStringList());
    }

    void everyControlHasAnAccessibleName()
    {
        TestHome home;
        QVERIFY(openWindow());
        // Every named widget must carry an accessible name. Labels and Qt's own internal children,
        // whose names start with "qt_", are exempt.
        for (const QWidget *widget : m_window->findChildren<QWidget *>()) {
            if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_"))
                || qobject_cast<const QLabel *>(widget)) {
                continue;
            }
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
        }
        // The backup folder field's accessible name is the text of its label, colon included.
        QCOMPARE(control<QLineEdit>("edPastaBackup")->accessibleName(), QStringLiteral("Pasta de backup:"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Configurações"));
    }
};

QTEST_MAIN(TestConfiguracoes)
#include "tst_uconfiguracoes.moc"
