/*
 * Tests FieldBinder, which ties form controls to the fields of a TableCursor on Clientes. It shows
 * the current row, makes controls editable only while the cursor edits or inserts, writes a
 * control to its field when focus leaves it or on commit, and refuses bad input with a box that
 * keeps the control as typed. PatientForm builds a real window with one control per field and
 * binds them all; TERVANE_PATIENT_FORM adds two patients, opens both cursors and binds. Tests show
 * the window active and drive it with keys and focus changes, because writes follow focus, while
 * MessageBoxResponder records every box.
 */
#include "support/DataTestSupport.h"
#include "forms/FieldBinder.h"
#include "kit/MessageBoxes.h"
#include "data/TableCursor.h"
#include "kit/UpperLineEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace {

// A small patient form over Clientes, with Sexo as the drop-down's list.
struct PatientForm
{
    explicit PatientForm(Database &database)
        : patients(database, QStringLiteral("Clientes"))
        , sexes(database, QStringLiteral("Sexo"))
    {
        // Every control is parented to window, so the window owns and deletes the raw pointers
        // created below.
        auto layout = new QFormLayout(&window);
        for (QWidget *widget : std::initializer_list<QWidget *>{name, birth, sex, status, email, notes, code, minimum}) {
            widget->setParent(&window);
            layout->addRow(widget);
        }
        name->setObjectName(QStringLiteral("edCliente"));
        birth->setObjectName(QStringLiteral("edNascimento"));
        sex->setObjectName(QStringLiteral("dbSexo"));
        status->setObjectName(QStringLiteral("cbUF"));
        email->setObjectName(QStringLiteral("dbReceberEmail"));
        notes->setObjectName(QStringLiteral("dbInformacoes"));
        code->setObjectName(QStringLiteral("lbCodCliente"));
        minimum->setObjectName(QStringLiteral("edGliMinima"));
        status->addItems({QStringLiteral("RJ"), QStringLiteral("SP"), QStringLiteral("MG")});
    }

    // Both cursors must be open before bind, since the drop-down lists the rows of sexes.
    bool open() { return patients.open() && sexes.open(); }

    void bind()
    {
        binder = std::make_unique<FieldBinder>(&patients, &window);
        binder->bindLineEdit(name, QStringLiteral("Cliente"));
        binder->bindDateEdit(birth, QStringLiteral("Nascimento"));
        // Clientes.Sexo holds a code (F, M) while the box shows the matching Sexo row's text
        // (FEMININO, MASCULINO), as the tests check.
        binder->bindLookupCombo(sex, QStringLiteral("Sexo"), &sexes, QStringLiteral("Sexo"), QStringLiteral("CodSexo"));
        binder->bindComboBox(status, QStringLiteral("UF"));
        binder->bindCheckBox(email, QStringLiteral("ReceberEmail"));
        binder->bindMemo(notes, QStringLiteral("InformacoesAdicionais"));
        binder->bindLabel(code, QStringLiteral("CodCliente"));
        binder->bindLineEdit(minimum, QStringLiteral("GliMinima"));
    }

    // Key clicks and focus changes only land in an active window, so each test waits for that.
    bool showActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    TableCursor patients;
    TableCursor sexes;
    QWidget window;
    UpperLineEdit *name = new UpperLineEdit;
    QLineEdit *birth = new QLineEdit;
    QComboBox *sex = new QComboBox;
    QComboBox *status = new QComboBox;
    QCheckBox *email = new QCheckBox;
    QPlainTextEdit *notes = new QPlainTextEdit;
    QLabel *code = new QLabel;
    QLineEdit *minimum = new QLineEdit;
    // Last member, so it is destroyed first, before the window and the cursors it is bound to.
    std::unique_ptr<FieldBinder> binder;
};

bool addPatient(Database &database, const QVariantMap &values, QString *error)
{
    return database.insertRow(QStringLiteral("Clientes"), values, error);
}

// Maria fills every field bound by bind() except GliMinima; José has only name and sex, so his
// other controls show no value.
const QVariantMap maria{{QStringLiteral("Cliente"), QStringLiteral("MARIA DA SILVA")},
                        {QStringLiteral("Sexo"), QStringLiteral("F")},
                        {QStringLiteral("UF"), QStringLiteral("SP")},
                        {QStringLiteral("Nascimento"), QDate(1980, 3, 15)},
                        {QStringLiteral("ReceberEmail"), true},
                        {QStringLiteral("InformacoesAdicionais"), QStringLiteral("ALERGIA A DIPIRONA")}};
const QVariantMap jose{{QStringLiteral("Cliente"), QStringLiteral("JOSE SOUZA")},
                       {QStringLiteral("Sexo"), QStringLiteral("M")}};

} // namespace

// Declares database and form directly in the calling slot, so only the insert block is wrapped in
// do/while; the caller supplies the final semicolon.
#define TERVANE_PATIENT_FORM(form)                                                        \
    TERVANE_TEST_DATABASE(database);                                                      \
    do {                                                                                  \
        QString error_;                                                                   \
        QVERIFY2(addPatient(database.database(), maria, &error_), qPrintable(error_));   \
        QVERIFY2(addPatient(database.database(), jose, &error_), qPrintable(error_));    \
    } while (false);                                                                      \
    PatientForm form(database.database());                                                \
    QVERIFY2(form.open(), qPrintable(form.patients.lastError().text));                    \
    form.bind()

class tst_FieldBinder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheCurrentRowReadOnlyWhileBrowsing_data() { DataTestSupport::addBackendRows(); }
    void showsTheCurrentRowReadOnlyWhileBrowsing()
    {
        TERVANE_PATIENT_FORM(form);
        MessageBoxResponder responder;
        QVERIFY(form.showActive());

        QCOMPARE(form.name->text(), QStringLiteral("MARIA DA SILVA"));
        // The binder sets the edit's maximum length from the field, 50 for Cliente.
        QCOMPARE(form.name->maxLength(), 50);
        QCOMPARE(form.birth->displayText(), QStringLiteral("15/03/1980"));
        QCOMPARE(form.sex->currentText(), QStringLiteral("FEMININO"));
        QCOMPARE(form.status->currentText(), QStringLiteral("SP"));
        QCOMPARE(form.email->checkState(), Qt::Checked);
        QCOMPARE(form.notes->toPlainText(), QStringLiteral("ALERGIA A DIPIRONA"));
        QCOMPARE(form.code->text(), form.patients.value(QStringLiteral("CodCliente")).toString());
        QVERIFY(form.minimum->text().isEmpty());

        // Typing, ticking and choosing change nothing while browsing.
        QVERIFY(form.name->isReadOnly());
        QVERIFY(form.notes->isReadOnly());
        form.name->setFocus();
        QTest::keyClicks(form.name, QStringLiteral("XYZ"));
        form.email->setFocus();
        QTest::keyClick(form.email, Qt::Key_Space);
        form.sex->setFocus();
        QTest::keyClick(form.sex, Qt::Key_Down);
        QCOMPARE(form.name->text(), QStringLiteral("MARIA DA SILVA"));
        QCOMPARE(form.email->checkState(), Qt::Checked);
        QCOMPARE(form.sex->currentText(), QStringLiteral("FEMININO"));
        QCOMPARE(form.patients.state(), TableCursor::State::Browse);
        // Commit while browsing writes nothing and shows no box.
        QVERIFY(form.binder->commit());
        QVERIFY(responder.boxes().isEmpty());

        // Editable in edit, and read-only again after it; always read-only controls stay so.
        QVERIFY(form.patients.edit());
        QVERIFY(!form.name->isReadOnly());
        QVERIFY(!form.notes->isReadOnly());
        // The label is read-only in every state, even while the cursor edits.
        QVERIFY(form.binder->control(form.code)->isReadOnly());
        QVERIFY(form.patients.cancel());
        QVERIFY(form.name->isReadOnly());

        // Another row: every control follows.
        QVERIFY(form.patients.next());
        QCOMPARE(form.name->text(), QStringLiteral("JOSE SOUZA"));
        QCOMPARE(form.sex->currentText(), QStringLiteral("MASCULINO"));
        // With no birth date the display holds only the date separators and blanks, so removing
        // the slashes leaves nothing.
        QVERIFY(form.birth->displayText().remove(QLatin1Char('/')).trimmed().isEmpty());
        // José has no ReceberEmail and no UF, so the check box is partial and the combo has no
        // item chosen.
        QCOMPARE(form.email->checkState(), Qt::PartiallyChecked);
        QCOMPARE(form.status->currentIndex(), -1);
    }

    void writesWhatIsTypedOnLeavingAndOnCommit_data() { DataTestSupport::addBackendRows(); }
    void writesWhatIsTypedOnLeavingAndOnCommit()
    {
        TERVANE_PATIENT_FORM(form);
        MessageBoxResponder responder;
        QVERIFY(form.showActive());
        QVERIFY(form.patients.edit());

        // Leaving the field writes it.
        form.name->setFocus();
        form.name->selectAll();
        // Typed in lower case; the upper-case edit stores MARIA SOUZA, and the field is written
        // when focus moves to the memo.
        QTest::keyClicks(form.name, QStringLiteral("maria souza"));
        form.notes->setFocus();
        QCOMPARE(form.patients.value(QStringLiteral("Cliente")).toString(), QStringLiteral("MARIA SOUZA"));

        // The memo is written by commit, and a later write elsewhere does not wipe it.
        QTest::keyClick(form.notes, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(form.notes, QStringLiteral(" E AAS"));
        // Leaving the memo has not written it yet; only commit does.
        QCOMPARE(form.patients.value(QStringLiteral("InformacoesAdicionais")).toString(),
                 QStringLiteral("ALERGIA A DIPIRONA"));
        form.email->setFocus();
        QTest::keyClick(form.email, Qt::Key_Space);
        // Ticking the box writes ReceberEmail at once, and the memo keeps its unwritten text
        // instead of being reloaded from the cursor.
        QCOMPARE(form.patients.value(QStringLiteral("ReceberEmail")).toBool(), false);
        QVERIFY(form.notes->toPlainText().endsWith(QStringLiteral(" E AAS")));

        QVERIFY(form.binder->commit());
        QVERIFY(form.patients.post());
        QVERIFY(responder.boxes().isEmpty());
        // Refresh reads the stored row back, so these checks show what post really saved.
        QVERIFY(form.patients.refresh());
        QCOMPARE(form.patients.value(QStringLiteral("Cliente")).toString(), QStringLiteral("MARIA SOUZA"));
        QCOMPARE(form.patients.value(QStringLiteral("InformacoesAdicionais")).toString(),
                 QStringLiteral("ALERGIA A DIPIRONA E AAS"));
        QCOMPARE(form.patients.value(QStringLiteral("ReceberEmail")).toBool(), false);
        QCOMPARE(form.notes->toPlainText(), QStringLiteral("ALERGIA A DIPIRONA E AAS"));
    }

    void lookupStoresTheCodeAndShowsTheText_data() { DataTestSupport::addBackendRows(); }
    void lookupStoresTheCodeAndShowsTheText()
    {
        TERVANE_PATIENT_FORM(form);
        QVERIFY(form.showActive());
        QCOMPARE(form.sex->count(), form.sexes.recordCount());

        QVERIFY(form.patients.edit());
        form.sex->setFocus();
        const int masculino = form.sex->findText(QStringLiteral("MASCULINO"));
        QVERIFY(masculino >= 0);
        // The choice is made with arrow keys, as a user makes it, and the code M is written to the
        // field at once.
        while (form.sex->currentIndex() != masculino)
            QTest::keyClick(form.sex, form.sex->currentIndex() < masculino ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(form.patients.value(QStringLiteral("Sexo")).toString(), QStringLiteral("M"));
        QVERIFY(form.patients.post());
        QVERIFY(form.patients.refresh());
        QCOMPARE(form.patients.value(QStringLiteral("Sexo")).toString(), QStringLiteral("M"));
        QCOMPARE(form.sex->currentText(), QStringLiteral("MASCULINO"));
    }

    void fixedItemsStoreTextOrIndex_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("storesIndex");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("stored");
        for (const QString &backend : DataTestSupport::backends) {
            // The text mode stores the item's text in UF ("MG"); the index mode stores its
            // position in GliMaxima (2).
            QTest::addRow("%s, text", qPrintable(backend)) << backend << false << "UF" << QVariant(QStringLiteral("MG"));
            QTest::addRow("%s, index", qPrintable(backend)) << backend << true << "GliMaxima" << QVariant(2);
        }
    }
    void fixedItemsStoreTextOrIndex()
    {
        QFETCH(bool, storesIndex);
        QFETCH(QString, field);
        QFETCH(QVariant, stored);
        TERVANE_PATIENT_FORM(form);
        QVERIFY(form.showActive());
        QComboBox combo(&form.window);
        combo.addItems({QStringLiteral("RJ"), QStringLiteral("SP"), QStringLiteral("MG")});
        form.binder->bindComboBox(&combo, field,
                                  storesIndex ? FieldBinder::ComboStores::Index : FieldBinder::ComboStores::Text);

        QVERIFY(form.patients.edit());
        combo.show();
        combo.setFocus();
        // Item 2 is MG in both modes.
        while (combo.currentIndex() != 2)
            QTest::keyClick(&combo, Qt::Key_Down);
        QVERIFY(form.patients.post());
        QVERIFY(form.patients.refresh());
        QCOMPARE(form.patients.value(field).toString(), stored.toString());
        combo.setCurrentIndex(0);
        // Revert reloads the combo from the cursor's field, which brings back MG from either the
        // text or the index 2.
        form.binder->revert();
        QCOMPARE(combo.currentText(), QStringLiteral("MG"));
    }

    void wrongDateSaysDataInvalidaAndKeepsTheField_data() { DataTestSupport::addBackendRows(); }
    void wrongDateSaysDataInvalidaAndKeepsTheField()
    {
        TERVANE_PATIENT_FORM(form);
        MessageBoxResponder responder;
        QVERIFY(form.showActive());
        QVERIFY(form.patients.edit());

        form.birth->setFocus();
        form.birth->selectAll();
        // February 31 does not exist: leaving the field shows "Data Inválida!", keeps the typed
        // 31/02/2020, and leaves the field at its old date.
        QTest::keyClicks(form.birth, QStringLiteral("31022020"));
        form.name->setFocus();
        QCOMPARE(responder.texts(), QStringList{QStringLiteral("Data Inválida!")});
        QCOMPARE(form.birth->displayText(), QStringLiteral("31/02/2020"));
        QCOMPARE(form.patients.value(QStringLiteral("Nascimento")).toDate(), QDate(1980, 3, 15));
        // Focus goes back to the date edit, possibly after the box, so QTRY waits for it.
        QTRY_COMPARE(QApplication::focusWidget(), form.birth);

        // Still pending: commit refuses it again.
        QVERIFY(!form.binder->commit());
        QCOMPARE(responder.boxes().size(), 2);
        QCOMPARE(form.patients.state(), TableCursor::State::Edit);

        form.birth->selectAll();
        // 2020 is a leap year, so February 29 is accepted without a box.
        QTest::keyClicks(form.birth, QStringLiteral("29022020"));
        QVERIFY(form.binder->commit());
        QCOMPARE(form.patients.value(QStringLiteral("Nascimento")).toDate(), QDate(2020, 2, 29));

        // A blank date is no value.
        form.birth->selectAll();
        QTest::keyClick(form.birth, Qt::Key_Backspace);
        QVERIFY(form.binder->commit());
        // Clearing the edit stores no value, and the box count staying at 2 shows no box was shown
        // for it.
        QVERIFY(form.patients.value(QStringLiteral("Nascimento")).toDate().isNull());
        QCOMPARE(responder.boxes().size(), 2);
    }

    void refusedValueShowsTheCursorError_data() { DataTestSupport::addBackendRows(); }
    void refusedValueShowsTheCursorError()
    {
        TERVANE_PATIENT_FORM(form);
        MessageBoxResponder responder;
        QVERIFY(form.showActive());
        QVERIFY(form.patients.edit());

        form.minimum->setFocus();
        QTest::keyClicks(form.minimum, QStringLiteral("40000")); // beyond a short integer
        // The cursor refuses the value; the box shows its error as Critical, the edit keeps 40000,
        // and the field stays without value.
        QVERIFY(!form.binder->commit());
        QCOMPARE(responder.boxes().size(), 1);
        QCOMPARE(responder.last().icon, QMessageBox::Critical);
        QVERIFY(!responder.last().text.isEmpty());
        QCOMPARE(form.minimum->text(), QStringLiteral("40000"));
        QVERIFY(form.patients.value(QStringLiteral("GliMinima")).isNull());

        form.minimum->selectAll();
        // A value in range replaces the refused one and commit writes 70.
        QTest::keyClicks(form.minimum, QStringLiteral("70"));
        QVERIFY(form.binder->commit());
        QCOMPARE(form.patients.value(QStringLiteral("GliMinima")).toInt(), 70);
    }

    void blankMaskedFieldStoresNoText_data() { DataTestSupport::addBackendRows(); }
    void blankMaskedFieldStoresNoText()
    {
        TERVANE_PATIENT_FORM(form);
        QVERIFY(form.showActive());
        QLineEdit cpf(&form.window);
        cpf.setInputMask(QStringLiteral("999.999.999-99"));
        form.binder->bindLineEdit(&cpf, QStringLiteral("CPF"));

        QVERIFY(form.patients.edit());
        cpf.show();
        cpf.setFocus();
        cpf.setCursorPosition(0);
        // Eleven digits fill the mask, and the field stores the text with its separators.
        QTest::keyClicks(&cpf, QStringLiteral("12345678909"));
        QVERIFY(form.binder->commit());
        QCOMPARE(form.patients.value(QStringLiteral("CPF")).toString(), QStringLiteral("123.456.789-09"));

        cpf.selectAll();
        // Cleared, the edit still shows the mask's separators, yet the field receives empty text.
        QTest::keyClick(&cpf, Qt::Key_Backspace);
        QVERIFY(form.binder->commit());
        QVERIFY(form.patients.value(QStringLiteral("CPF")).toString().isEmpty());
    }

    void insertShowsTheNewRowAndCancelTheOldOne_data() { DataTestSupport::addBackendRows(); }
    void insertShowsTheNewRowAndCancelTheOldOne()
    {
        TERVANE_PATIENT_FORM(form);
        QVERIFY(form.showActive());

        // Insert clears every control and makes the controls editable for the new row.
        QVERIFY(form.patients.insert());
        QVERIFY(form.name->text().isEmpty());
        QVERIFY(form.notes->toPlainText().isEmpty());
        QVERIFY(!form.name->isReadOnly());
        form.name->setFocus();
        QTest::keyClicks(form.name, QStringLiteral("NOVO"));
        QVERIFY(form.binder->commit());
        // Commit wrote NOVO into the pending row; cancel discards it, and the controls return to
        // the first patient and become read-only again.
        QVERIFY(form.patients.cancel());
        QCOMPARE(form.name->text(), QStringLiteral("MARIA DA SILVA"));
        QVERIFY(form.name->isReadOnly());
    }
};

QTEST_MAIN(tst_FieldBinder)
#include "tst_fieldbinder.moc"
