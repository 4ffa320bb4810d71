/*
 * Tests the printed documents: the address, telephone and district lines of the two-copy
 * authorization, the pages that the authorization and the care texts lay out, and the selection
 * window that picks one of them and prints it. The databases come from SharedTestDatabases built
 * with fill. Each test takes one through TERVANE_SHARED_DATABASE and looks the patient up by name
 * with codeOf. Print runs are intercepted with PrintProcedure::ScopedModalShow, whose callback
 * receives the preview so its PageStore can be counted and read. MessageBoxResponder records any
 * message raised along the way.
 */
#include "data/Database.h"
#include "data/TableCursor.h"
#include "frame/AppContext.h"
#include "patients/RegistryOpeners.h"
#include "reports/DocumentWindows.h"
#include "data/FarmaIdentidade.h"
#include "data/Query.h"
#include "kit/MessageBoxes.h"
#include "reportengine/PreviewWindow.h"
#include "reports/PrintProcedure.h"
#include "reports/UQRAutorizacao.h"
#include "reports/UQRCuidadosMedic.h"
#include "reports/USelecaoFormulario.h"
#include "DocumentTestSupport.h"
#include "support/DataTestSupport.h"
#include "support/PrintedText.h"
#include "support/WindowChecks.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Kit;
using namespace Data;

using namespace Reports;
using namespace DocumentTestSupport;

namespace {

// The same name is used to insert the patient and to look up her code in every test.
const QString Maria = QStringLiteral("MARIA SOUZA");

bool fill(Database &database, QString *error)
{
    // Every address field is filled, including an e-mail, because authorizationPage expects this
    // e-mail to be the only printed text containing '@'.
    const QVariantMap maria{{QStringLiteral("Cliente"), Maria},
                            {QStringLiteral("CPF"), QStringLiteral("111.444.777-35")},
                            {QStringLiteral("Endereco"), QStringLiteral("RUA DAS FLORES")},
                            {QStringLiteral("Numero"), QStringLiteral("12")},
                            {QStringLiteral("Complemento"), QStringLiteral("APTO 301")},
                            {QStringLiteral("Bairro"), QStringLiteral("ICARAÍ")},
                            {QStringLiteral("Cidade"), QStringLiteral("NITERÓI")},
                            {QStringLiteral("UF"), QStringLiteral("RJ")},
                            {QStringLiteral("CEP"), QStringLiteral("24220-000")},
                            {QStringLiteral("Tel1"), QStringLiteral("2610-1010")},
                            {QStringLiteral("Email"), QStringLiteral("maria@exemplo.com.br")}};
    return database.insertRow(QStringLiteral("Clientes"), maria, error);
}

// Builds only the fields the line builders read, with the two fields under test as parameters; no
// database is involved.
QVariantMap patientRow(const QString &complemento, const QString &tel2)
{
    return {{QStringLiteral("Endereco"), QStringLiteral("RUA DAS FLORES")}, {QStringLiteral("Numero"), QStringLiteral("12")},
            {QStringLiteral("Complemento"), complemento},                   {QStringLiteral("Bairro"), QStringLiteral("ICARAÍ")},
            {QStringLiteral("Cidade"), QStringLiteral("NITERÓI")},          {QStringLiteral("Tel1"), QStringLiteral("2610-1010")},
            {QStringLiteral("Tel2"), tel2}};
}

} // namespace

class TestDocuments : public QObject
{
    Q_OBJECT

public:
    TestDocuments()
        : m_databases(fill)
    {}

private:
    SharedTestDatabases m_databases;

private Q_SLOTS:
    void authorizationLines_data()
    {
        QTest::addColumn<QString>("complemento");
        QTest::addColumn<QString>("tel2");
        QTest::addColumn<QStringList>("upper"); // address, telephones
        QTest::addColumn<QStringList>("lower");
        // The upper copy joins with two blanks, the lower one with " - " and ", ". With both
        // fields empty the separators remain, so the lower address ends in "12 - ".
        QTest::newRow("complemento and two telephones")
            << "APTO 301" << "9999-0000" << QStringList{"RUA DAS FLORES, 12  APTO 301", "2610-1010  9999-0000"}
            << QStringList{"RUA DAS FLORES, 12 - APTO 301", "2610-1010, 9999-0000"};
        QTest::newRow("no complemento, one telephone")
            << "" << "" << QStringList{"RUA DAS FLORES, 12  ", "2610-1010  "}
            << QStringList{"RUA DAS FLORES, 12 - ", "2610-1010, "};
    }
    void authorizationLines()
    {
        QFETCH(QString, complemento);
        QFETCH(QString, tel2);
        QFETCH(QStringList, upper);
        QFETCH(QStringList, lower);
        const QVariantMap row = patientRow(complemento, tel2);
        using Copy = TFormQRAutorizacao::Copy;
        QCOMPARE(TFormQRAutorizacao::addressLine(row, Copy::Upper), upper.at(0));
        QCOMPARE(TFormQRAutorizacao::telephoneLine(row, Copy::Upper), upper.at(1));
        QCOMPARE(TFormQRAutorizacao::addressLine(row, Copy::Lower), lower.at(0));
        QCOMPARE(TFormQRAutorizacao::telephoneLine(row, Copy::Lower), lower.at(1));
        // The district line takes no Copy argument: both copies use "ICARAÍ - NITERÓI".
        QCOMPARE(TFormQRAutorizacao::districtLine(row), QStringLiteral("ICARAÍ - NITERÓI"));
    }

    // Rows come from DataTestSupport::addBackendRows, so the test runs once for each row it adds.
    void authorizationPage_data() { DataTestSupport::addBackendRows(); }
    void authorizationPage()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        // saveIdentity stores the identity whose values the page is expected to show: the CPF, the
        // 4321-RJ register and Dr. ANA LIMA.
        saveIdentity();
        TFormQRAutorizacao report(*database, codeOf(*database, Maria));
        PageStore pages;
        QString error;
        QVERIFY2(report.prepare(&pages, &error), qPrintable(error));
        // Both copies sit on one page, so each text printed once per copy is counted 2.
        QCOMPARE(pages.pageCount(), 1);
        const QStringList texts = PrintedText::plain(pages.page(0));
        QCOMPARE(texts.count(QStringLiteral("Autorização do paciente")), 2);
        QCOMPARE(texts.count(QStringLiteral("Eu, MARIA SOUZA")), 2);
        QCOMPARE(texts.count(QStringLiteral("tratamento.")), 2);
        QCOMPARE(texts.count(QStringLiteral("529.982.247-25")), 2);
        QCOMPARE(texts.count(QStringLiteral("4321-RJ")), 2);
        // Name in the right column and under the signature line, in both copies.
        QCOMPARE(texts.count(QStringLiteral("Dr. ANA LIMA")), 4);
        QVERIFY(texts.contains(QStringLiteral("RUA DAS FLORES, 12  APTO 301")));
        QVERIFY(texts.contains(QStringLiteral("RUA DAS FLORES, 12 - APTO 301")));
        QCOMPARE(texts.count(QStringLiteral("ICARAÍ - NITERÓI")), 2);
        QCOMPARE(texts.count(QStringLiteral("maria@exemplo.com.br")), 2);
        // The identity has no telephones or e-mail: nothing but the patient's own is printed.
        QVERIFY(!texts.contains(QStringLiteral("CPF: 529.982.247-25")));
        QCOMPARE(texts.count(QStringLiteral("Telefones:")), 4);
        for (const QString &text : texts)
            QVERIFY2(!text.contains(QLatin1Char('@')) || text == QLatin1String("maria@exemplo.com.br"), qPrintable(text));
    }

    void careTexts_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("TipoTexto");
        QTest::addColumn<QString>("heading");
        for (const QString &backend : DataTestSupport::backends) {
            // TipoTexto 1 selects the care text and 3 the mode-of-use text; each is recognized by
            // its heading.
            QTest::addRow("%s: care", qPrintable(backend)) << backend << 1 << "Cuidados com os medicamentos";
            QTest::addRow("%s: mode of use", qPrintable(backend)) << backend << 3 << "Modo de uso dos medicamentos";
        }
    }
    void careTexts()
    {
        QFETCH(int, TipoTexto);
        QFETCH(QString, heading);
        TERVANE_SHARED_DATABASE(database, m_databases);
        saveIdentity();
        TFormQRCuidadosMedic report(*database, codeOf(*database, Maria), TipoTexto);
        PageStore pages;
        QString error;
        QVERIFY2(report.prepare(&pages, &error), qPrintable(error));
        QVERIFY(pages.pageCount() >= 1);
        QVERIFY(pages.pageCount() <= 3);
        const QString all = allTexts(pages).join(QLatin1Char(' '));
        QVERIFY2(all.contains(heading), qPrintable(all.left(300)));
        QVERIFY(all.contains(QStringLiteral("farmacêutico")));
        for (int page = 0; page < pages.pageCount(); ++page) {
            const QStringList texts = PrintedText::plain(pages.page(page));
            QVERIFY(texts.contains(QStringLiteral("Código:")));
            // Each page carries "page/total", for example 2/3 on the second of three pages.
            QVERIFY(texts.contains(QStringLiteral("%1/%2").arg(page + 1).arg(pages.pageCount())));
            QVERIFY(texts.contains(QStringLiteral("Dr. ANA LIMA")));
        }
    }

    void missingCareTextStopsThePrint_data() { DataTestSupport::addBackendRows(); }
    void missingCareTextStopsThePrint()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        // The fourth constructor argument points the text lookup at an empty temporary directory,
        // so Modouso.rtf is missing for TipoTexto 3. print must then return false, show no preview
        // and raise exactly one message naming the file's native path.
        const QTemporaryDir empty;
        const MessageBoxResponder boxes;
        int shown = 0;
        const PrintProcedure::ScopedModalShow show([&](PreviewWindow &) { ++shown; });
        TFormQRCuidadosMedic report(*database, codeOf(*database, Maria), 3, empty.path());
        QVERIFY(!report.print(nullptr));
        QCOMPARE(shown, 0);
        QCOMPARE(boxes.boxes().size(), 1);
        QVERIFY2(boxes.last().text.contains(QDir::toNativeSeparators(QDir(empty.path()).filePath(QStringLiteral("Modouso.rtf")))),
                 qPrintable(boxes.last().text));
    }

    void selectionPrintsEachItem_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<int>("TipoTexto");
        const QStringList printed = {"Autorização do paciente", "Cuidados com os medicamentos",
                                     "Modo de uso dos medicamentos", "Tervane", "Anamnese",
                                     "Problemas Relacionados a Medicamentos"};
        // This is the TipoTexto the window should record for each item: 3 for item 2 and 1 for all
        // the others.
        const QList<int> tipos = {1, 1, 3, 1, 1, 1};
        for (const QString &backend : DataTestSupport::backends)
            for (int item = 0; item < printed.size(); ++item)
                QTest::addRow("%s: %s", qPrintable(backend), qPrintable(TFormSelecaoForm::items().at(item)))
                    << backend << item << printed.at(item) << tipos.at(item);
    }
    void selectionPrintsEachItem()
    {
        QFETCH(int, item);
        QFETCH(QString, printed);
        QFETCH(int, TipoTexto);
        TERVANE_SHARED_DATABASE(database, m_databases);
        saveIdentity();
        QPointer<TFormSelecaoForm> window = new TFormSelecaoForm(*database, codeOf(*database, Maria));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Impressão de relatórios"));
        QCOMPARE(WindowChecks::cutTexts(window), QStringList());
        QCOMPARE(window->findChild<QWidget *>(QStringLiteral("rgFormularios"))->property("title").toString(),
                 QStringLiteral(" Selecione um tipo de formulário ... "));
        auto *first = window->findChild<QRadioButton *>(QStringLiteral("rgFormularios0"));
        QVERIFY(first->isChecked());
        // The window opens with the first choice checked and focused.
        QCOMPARE(QApplication::focusWidget(), first);

        PageStore seen;
        int shown = 0;
        const PrintProcedure::ScopedModalShow show([&](PreviewWindow &preview) {
            ++shown;
            seen = preview.pageStore();
        });
        auto *choice = window->findChild<QRadioButton *>(QStringLiteral("rgFormularios%1").arg(item));
        // The click lands 5 px from the left edge at mid-height, inside the button whatever its
        // width.
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(5, choice->height() / 2));
        QVERIFY(choice->isChecked());
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btImprimir")), Qt::LeftButton);
        QCOMPARE(shown, 1);
        QCOMPARE(window->TipoTexto, TipoTexto);
        // TotalPaginas, set by the window while printing, must match the page count the preview
        // received.
        QCOMPARE(int(window->TotalPaginas), seen.pageCount());
        const QString all = allTexts(seen).join(QLatin1Char('|'));
        QVERIFY2(all.contains(printed), qPrintable(all.left(400)));
        // After printing, the window is either deleted or hidden. delete on a null QPointer's data
        // does nothing, so both outcomes are cleaned up.
        QTRY_VERIFY(window.isNull() || !window->isVisible());
        delete window.data();
    }

    void registryButtonOpensTheSelection_data() { DataTestSupport::addBackendRows(); }
    void registryButtonOpensTheSelection()
    {
        TERVANE_SHARED_DATABASE(database, m_databases);
        saveIdentity();
        // The search window's cursor on the current patient, as the registry has it.
        TableCursor clientes(*database, QStringLiteral("Clientes"));
        QVERIFY(clientes.open());
        QVERIFY(clientes.findKey({codeOf(*database, Maria)}));
        // The opener takes the patient from the AppContext cursor and from Database::current. Both
        // are cleared once opener returns, so neither keeps pointing at this test's local cursor.
        AppContext::instance().setTbClientes(&clientes);
        Database::setCurrent(database);
        DocumentWindows::install();
        const RegistryOpeners::Opener opener = RegistryOpeners::get(QStringLiteral("btImprimir"));
        QVERIFY(opener);

        PageStore seen;
        const PrintProcedure::ScopedModalShow show([&](PreviewWindow &preview) { seen = preview.pageStore(); });
        bool found = false;
        // The window is modal: it is driven from inside its own event loop.
        QTimer::singleShot(0, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *window = qobject_cast<TFormSelecaoForm *>(widget);
                if (!window || !window->isVisible())
                    continue;
                // Records whether the visible selection window was modal, then picks item 4, whose
                // page is checked for "Anamnese", and prints.
                found = window->isModal();
                window->findChild<QRadioButton *>(QStringLiteral("rgFormularios4"))->click();
                window->findChild<QPushButton *>(QStringLiteral("btImprimir"))->click();
            }
        });
        // This call returns only after the timer's clicks have closed the modal window.
        opener(nullptr);
        AppContext::instance().setTbClientes(nullptr);
        Database::setCurrent(nullptr);
        QVERIFY(found);
        QCOMPARE(seen.pageCount(), 1);
        QVERIFY(PrintedText::plain(seen.page(0)).contains(QStringLiteral("Anamnese")));
    }

    void cancelPrintsNothing_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("escape");
        for (const QString &backend : DataTestSupport::backends) {
            QTest::addRow("%s: &Cancelar", qPrintable(backend)) << backend << false;
            QTest::addRow("%s: Esc", qPrintable(backend)) << backend << true;
        }
    }
    void cancelPrintsNothing()
    {
        QFETCH(bool, escape);
        TERVANE_SHARED_DATABASE(database, m_databases);
        QPointer<TFormSelecaoForm> window = new TFormSelecaoForm(*database, codeOf(*database, Maria));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        int shown = 0;
        const PrintProcedure::ScopedModalShow show([&](PreviewWindow &) { ++shown; });
        // Esc goes to whichever widget has focus; the other row clicks btCancelar.
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btCancelar")), Qt::LeftButton);
        // The window must be destroyed, not merely hidden: the QPointer turns null only after the
        // deletion is processed, which QTRY_VERIFY waits for.
        QTRY_VERIFY(window.isNull());
        QCOMPARE(shown, 0);
    }
};

QTEST_MAIN(TestDocuments)
#include "tst_documents.moc"
