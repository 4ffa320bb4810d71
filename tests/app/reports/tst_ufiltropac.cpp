/*
 * Tests TFormFiltroPac, the window that picks a disease group before printing a patient list or
 * labels. Each test gets a fresh SQLite database holding one client and one disease row. Radio
 * buttons rgTipo0 to rgTipo5 set tipo(). BitBtn1 opens the report, BitBtn3 the labels and BitBtn2
 * cancels. ScopedModalShow captures each preview's title, pages, parent and flags instead of
 * showing it. The last test reaches the window through the main window's menu after
 * ReportWindows::install has wired it.
 */
#include "support/DataTestSupport.h"
#include "data/Database.h"
#include "reportengine/PreviewWindow.h"
#include "reports/PrintProcedure.h"
#include "support/PrintedText.h"
#include "reports/ReportWindows.h"
#include "reports/UFiltroPac.h"
#include "frame/UTervane.h"

#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

using namespace Data;

using namespace Reports;

namespace {

// One captured preview: its window title and a copy of its pages.
struct Shown
{
    QString caption;
    PageStore pages;
};

} // namespace

class TestFiltroPac : public QObject
{
    Q_OBJECT
private:
    // Created in init() and dropped in cleanup(), so no test sees another's rows.
    std::unique_ptr<TestDatabase> m_test;

private Q_SLOTS:
    void init()
    {
        m_test = std::make_unique<TestDatabase>(QStringLiteral("sqlite"));
        QString error;
        QVERIFY2(m_test->create(&error), qPrintable(error));
        QVERIFY2(m_test->database().insertRow(QStringLiteral("Clientes"),
                                              {{QStringLiteral("Cliente"), QStringLiteral("ANA COSTA")},
                                               {QStringLiteral("Cidade"), QStringLiteral("NITERÓI")},
                                               {QStringLiteral("UF"), QStringLiteral("RJ")}},
                                              &error),
                 qPrintable(error));
        // The disease row points at CodCliente 1, which the test takes to be the client just
        // inserted; its "OUTRA" disease is why the "Outras" filter still finds her.
        QVERIFY2(m_test->database().insertRow(QStringLiteral("Doencas"),
                                              {{QStringLiteral("CodCliente"), 1}, {QStringLiteral("Doenca"), QStringLiteral("OUTRA")}},
                                              &error),
                 qPrintable(error));
    }
    void cleanup() { m_test.reset(); }

    // The window stays on top, has no close button, and opens with "Todas" checked and tipo() at
    // 0.
    void offersTheSixChoicesWithTodasChosen()
    {
        TFormFiltroPac window(m_test->database());
        QCOMPARE(window.windowTitle(), QStringLiteral("Listagem de pacientes"));
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(window.findChild<QGroupBox *>(QStringLiteral("rgTipo"))->title(),
                 QStringLiteral("Selecione o tipo de doença..."));
        const QStringList expected = {QStringLiteral("Todas"), QStringLiteral("Diabetes"), QStringLiteral("Hipertensão"),
                                      QStringLiteral("Hiperlipidemia (Colesterol alto)"),
                                      QStringLiteral("Ácido Úrico (Gota)"), QStringLiteral("Outras")};
        for (int index = 0; index < expected.size(); ++index) {
            auto item = window.findChild<QRadioButton *>(QStringLiteral("rgTipo%1").arg(index));
            QVERIFY(item);
            QCOMPARE(item->text(), expected.at(index));
            QCOMPARE(item->isChecked(), index == 0);
        }
        QCOMPARE(window.tipo(), 0);
        QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->text(), QStringLiteral("&Relatório"));
        QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("BitBtn3"))->text(), QStringLiteral("&Etiquetas"));
        QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->text(), QStringLiteral("&Cancelar"));
    }

    // The report always shows under the preview's default caption, while the labels window's
    // caption names the chosen group; the expected printed text is the report's title line, or for
    // labels the client's name or city and UF.
    void buttonsOpenTheirReportsAndTheWindowStays_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("printed");
        QTest::newRow("Relatório, Todas") << 0 << "BitBtn1" << QString::fromUtf8(PreviewWindow::DefaultCaption)
                                          << "Relação de pacientes cadastrados :: TODOS";
        QTest::newRow("Relatório, Outras") << 5 << "BitBtn1" << QString::fromUtf8(PreviewWindow::DefaultCaption)
                                           << "Relação de pacientes cadastrados :: OUTRAS";
        QTest::newRow("Etiquetas, Todas") << 0 << "BitBtn3" << "Impressão de etiquetas :: TODAS AS DOENÇAS"
                                          << "ANA COSTA";
        QTest::newRow("Etiquetas, Outras") << 5 << "BitBtn3" << "Impressão de etiquetas :: OUTRAS" << "NITERÓI - RJ";
    }
    void buttonsOpenTheirReportsAndTheWindowStays()
    {
        QFETCH(int, tipo);
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, printed);

        // Held by QPointer so the test can delete it at the end and later tests can tell whether
        // it was destroyed.
        QPointer<TFormFiltroPac> window = new TFormFiltroPac(m_test->database());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto choice = window->findChild<QRadioButton *>(QStringLiteral("rgTipo%1").arg(tipo));
        // On the round mark: a click beyond the caption's end does not count.
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2));
        QCOMPARE(window->tipo(), tipo);

        QList<Shown> shown;
        {
            const PrintProcedure::ScopedModalShow show([&](PreviewWindow &preview) {
                shown.append({preview.windowTitle(), preview.pageStore()});
                // Each preview must be parented to the filter window.
                QCOMPARE(preview.parentWidget(), window.data());
            });
            // Clicking twice proves the window stays open after the first print and can print
            // again, so two previews are expected.
            QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
            QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
        }
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.first().caption, caption);
        QCOMPARE(shown.first().pages.pageCount(), 1);
        QVERIFY2(PrintedText::plain(shown.first().pages.page(0)).contains(printed),
                 qPrintable(PrintedText::plain(shown.first().pages.page(0)).join(QLatin1Char('|'))));
        // After printing, the window keeps the page total of the last run in its qint16
        // TotalPaginas.
        QCOMPARE(window->TotalPaginas, qint16(1));
        QVERIFY(window->isVisible());
        delete window.data();
    }

    // The filter window stays on top of everything; the preview it opens, and the preview's own dialogs,
    // must come above it, or the user works blind under the filter.
    void previewAndItsDialogsComeAboveTheFilter()
    {
        QPointer<TFormFiltroPac> window = new TFormFiltroPac(m_test->database());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QList<Qt::WindowFlags> flags;
        {
            const PrintProcedure::ScopedModalShow show([&](PreviewWindow &preview) {
                flags.append(preview.windowFlags());
                // The runner records the dialog's flags and returns an empty string as though
                // cancelled; Save and Open each raise one dialog, which with the preview itself
                // makes the three flag sets checked below.
                preview.setFileDialogRunner([&](QFileDialog &dialog) {
                    flags.append(dialog.windowFlags());
                    return QString();
                });
                QTest::mouseClick(preview.findChild<QToolButton *>(QStringLiteral("btSalvar")), Qt::LeftButton);
                QTest::mouseClick(preview.findChild<QToolButton *>(QStringLiteral("btAbrir")), Qt::LeftButton);
            });
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        }
        QCOMPARE(flags.size(), 3);
        for (Qt::WindowFlags shown : std::as_const(flags))
            QVERIFY(shown & Qt::WindowStaysOnTopHint);
        delete window.data();
    }

    void cancelarClosesTheWindow_data()
    {
        // The window must close both from the Cancelar button and from Esc pressed on a radio
        // button.
        QTest::addColumn<bool>("escape");
        QTest::newRow("&Cancelar") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelarClosesTheWindow()
    {
        QFETCH(bool, escape);
        QPointer<TFormFiltroPac> window = new TFormFiltroPac(m_test->database());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (escape)
            QTest::keyClick(window->findChild<QRadioButton *>(QStringLiteral("rgTipo0")), Qt::Key_Escape);
        else
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("BitBtn2")), Qt::LeftButton);
        // QTRY_VERIFY waits for the pointer to go null, so the window must be deleted, not only
        // hidden.
        QTRY_VERIFY(window.isNull());
    }

    void menuItemOpensTheFilterWindow()
    {
        // The main window's actions reach the database through the current one; it is set back to
        // null at the end so nothing keeps a pointer to the per-test database.
        Database::setCurrent(&m_test->database());
        QPointer<TFormTervane> main = new TFormTervane;
        ReportWindows::install(main);
        auto item = main->findChild<QAction *>(QStringLiteral("Relaodeclientes1"));
        QVERIFY(item);
        // QAction::trigger() does nothing on a disabled action, so it is enabled first.
        item->setEnabled(true);
        item->trigger();
        // The filter window is created as a child of the main window and must show as modal.
        auto window = main->findChild<TFormFiltroPac *>();
        QVERIFY(window);
        QTRY_VERIFY(window->isVisible());
        QVERIFY(window->isModal());
        delete main.data();
        Database::setCurrent(nullptr);
    }
};

QTEST_MAIN(TestFiltroPac)
#include "tst_ufiltropac.moc"
