/*
 * Drives the viewer's main window through its menus, function keys and dialogs, and checks what
 * each one opens. Modal windows never block: each test installs a file dialog runner or a dialog
 * runner that reads or clicks the dialog and returns a result in place of exec(). Saved reports
 * are made on the fly by storeOf and savedReport inside a QTemporaryDir, which has to outlive
 * every use of their paths. Windows made with start or new free themselves on close through
 * deferred deletion, which deletedLater flushes. cleanup resets Clock after each test, because
 * some tests pin it to a fixed time.
 */
#include "viewer/Lumivo.h"
#include "reportengine/PageStore.h"
#include "reportengine/PreviewWindow.h"
#include "reportengine/QrpFile.h"
#include "viewer/Unit1.h"

#include "kit/Clock.h"
#include "kit/MessageBoxes.h"
#include "support/WindowChecks.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace Kit;

using Reports::PageStore;
using Reports::PreviewWindow;

namespace {

// Builds a store with the given number of 210 x 297 pages, each holding one line of text. For
// example, title "um.qrp" gives "um.qrp — folha 2" on the second page. Zero pages gives an empty
// store.
PageStore storeOf(int pages, const QString &title)
{
    PageStore store;
    store.title = title;
    for (int i = 0; i < pages; ++i) {
        Reports::PageRecorder recorder(QSizeF(210, 297));
        const Reports::PageText text(QFont(QStringLiteral("DejaVu Sans"), 10));
        text.draw(recorder.painter(), QPointF(20, 20), QStringLiteral("%1 — folha %2").arg(title).arg(i + 1));
        store.append(recorder.finish());
    }
    return store;
}

// Saves a store with that many pages, titled with the file name, in the temporary directory and
// returns its path. A failed save only logs a warning, so the path still comes back and the
// failure shows up later, when the file is opened.
QString savedReport(const QTemporaryDir &dir, const QString &name, int pages)
{
    const QString path = dir.filePath(name);
    QString error;
    if (!Reports::QrpFile::save(storeOf(pages, name), path, &error))
        qWarning() << error;
    return path;
}

// Returns the text of the label with that object name, such as "Painel2" in a status bar.
QString panel(const QWidget &window, const char *name)
{
    return window.findChild<QLabel *>(QString::fromLatin1(name))->text();
}

// Returns the menu action with that object name on the main window, or nullptr if no action has
// it.
QAction *item(const TPrincipal &principal, const char *name)
{
    return principal.findChild<QAction *>(QString::fromLatin1(name));
}

// The window goes at the next round of deferred deletions.
bool deletedLater(const QPointer<TPrincipal> &principal)
{
    // Flushing DeferredDelete here lets the test see at once whether close() freed the window: the
    // QPointer is null afterwards only if it did.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return principal.isNull();
}

} // namespace

// Each private slot is one test case; a slot ending in _data feeds rows to the slot of the same
// name.
class TestLumivo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void menuHasItsItemsAndKeys();
    void openDialogListsSavedReportsFromHome();
    void twoFilesGiveTwoPreviews();
    void functionKeysOpenTheirWindows_data();
    void functionKeysOpenTheirWindows();
    void cancelledDialogOpensNothing();
    void commandLineFilesOpenAtStart();
    void reportSavedFromAPreviewShowsTheSamePages();
    void foreignFileGivesTheLoaderMessageAndNoPreview();
    void sairAsksFirst_data();
    void sairAsksFirst();
    void statusBarShowsDateAndTime();
    void calendarStartsOnMondayAtToday();
    void aboutBoxShowsTheVersion();
    void windowsOpenWithNothingCut_data();
    void windowsOpenWithNothingCut();
};

void TestLumivo::cleanup()
{
    // Runs after every test function, so a time pinned with Clock::setNow does not carry over into
    // the next test.
    Clock::reset();
}

void TestLumivo::menuHasItsItemsAndKeys()
{
    TPrincipal principal;
    QCOMPARE(principal.windowTitle(), QStringLiteral("Velmora Tervane - Visualizador de Relatórios"));
    QStringList top;
    // Records each top-level action as "text|shortcut"; an entry without a shortcut ends in a bare
    // bar, as in "&Sair|".
    for (QAction *action : principal.menuBar()->actions())
        top.append(action->text() + '|' + action->shortcut().toString());
    QCOMPARE(top, (QStringList{"&Visualizador|F1", "&Ferramentas|", "S&obre|F4", "&Sair|"}));
    QStringList tools;
    for (QAction *action : principal.findChild<QMenu *>(QStringLiteral("Ferramentas1Menu"))->actions())
        tools.append(action->text() + '|' + action->shortcut().toString());
    QCOMPARE(tools, (QStringList{"&Calendário|F2", "Ca&lculadora|F3"}));
}

void TestLumivo::openDialogListsSavedReportsFromHome()
{
    TPrincipal principal;
    QString title, directory;
    QStringList filters;
    bool detailsHidden = false;
    // The runner only records how the dialog was set up and returns an empty path, so nothing gets
    // opened.
    principal.setFileDialogRunner([&](QFileDialog &dialog) {
        title = dialog.windowTitle();
        filters = dialog.nameFilters();
        directory = dialog.directory().absolutePath();
        detailsHidden = dialog.testOption(QFileDialog::HideNameFilterDetails);
        return QString();
    });
    item(principal, "AbrirRelatrio1")->trigger();
    QCOMPARE(title, QStringLiteral("Abrir relatórios salvos"));
    // Shown without its pattern list as "Relatórios salvos (*.QRP)"; the patterns take either case.
    QCOMPARE(filters, QStringList{QStringLiteral("Relatórios salvos (*.QRP) (*.qrp *.QRP)")});
    QVERIFY(detailsHidden);
    QCOMPARE(directory, QDir::home().absolutePath());
}

void TestLumivo::twoFilesGiveTwoPreviews()
{
    QTemporaryDir dir;
    const QStringList files = {savedReport(dir, QStringLiteral("um.qrp"), 2), savedReport(dir, QStringLiteral("dois.qrp"), 3)};
    TPrincipal principal;
    principal.show();
    QStringList queue = files;
    // Each trigger takes the next queued path, so the first preview holds um.qrp with 2 pages and
    // the second holds dois.qrp with 3.
    principal.setFileDialogRunner([&](QFileDialog &) { return queue.takeFirst(); });
    item(principal, "AbrirRelatrio1")->trigger();
    item(principal, "AbrirRelatrio1")->trigger();

    const QList<PreviewWindow *> previews = principal.previews();
    QCOMPARE(previews.size(), 2);
    QCOMPARE(previews.at(0)->pageStore().pageCount(), 2);
    QCOMPARE(previews.at(1)->pageStore().pageCount(), 3);
    for (PreviewWindow *preview : previews) {
        QVERIFY(preview->isVisible());
        QVERIFY(!preview->isModal());
        QVERIFY(preview->windowState() & Qt::WindowMaximized);
        QCOMPARE(preview->windowTitle(), QStringLiteral("Velmora Tervane - Visualizador de Relatórios"));
        QCOMPARE(preview->findChild<QToolButton *>(QStringLiteral("btFechar"))->toolTip(), QStringLiteral("Fechar Janela"));
        QCOMPARE(panel(*preview, "Painel1"), QString());
        QCOMPARE(preview->currentPage(), 1);
    }
    QCOMPARE(panel(*previews.at(1), "Painel2"), QStringLiteral("Página 1 de 3"));

    // Both stay usable: paging one leaves the other where it was.
    QTest::keyClick(previews.at(1), Qt::Key_End);
    // Pressing End on the second preview moves it to its last page, 3 of 3, while the first
    // preview stays on page 1.
    QCOMPARE(previews.at(1)->currentPage(), 3);
    QCOMPARE(previews.at(0)->currentPage(), 1);
    previews.at(0)->close();
    // Frees the closed preview, which queued its own deletion through Qt::WA_DeleteOnClose. Its
    // QPointer in the main window then turns null and previews() leaves it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(principal.previews(), QList<PreviewWindow *>{previews.at(1)});
}

void TestLumivo::functionKeysOpenTheirWindows_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("window");
    // Each row pairs a key with the object name of the window it should open. F3 starts the
    // outside calculator, which neither runner sees, so it has no row.
    QTest::newRow("F1 opens a saved report") << int(Qt::Key_F1) << "AbreRelatorio";
    QTest::newRow("F2 shows the calendar") << int(Qt::Key_F2) << "Calendario";
    QTest::newRow("F4 shows the about box") << int(Qt::Key_F4) << "Sobre";
}

void TestLumivo::functionKeysOpenTheirWindows()
{
    QFETCH(int, key);
    QFETCH(QString, window);

    TPrincipal principal;
    principal.show();
    // Shortcuts fire only in the active window, so the test waits for activation before it presses
    // the key.
    QApplication::setActiveWindow(&principal);
    QVERIFY(QTest::qWaitForWindowActive(&principal));
    QStringList opened;
    // Both runners record the object name of whatever dialog the key opened and then cancel it, so
    // exactly one name is expected.
    principal.setFileDialogRunner([&](QFileDialog &dialog) {
        opened.append(dialog.objectName());
        return QString();
    });
    principal.setDialogRunner([&](QDialog &dialog) {
        opened.append(dialog.objectName());
        return int(QDialog::Rejected);
    });
    QTest::keyClick(&principal, Qt::Key(key));
    QCOMPARE(opened, QStringList{window});
}

void TestLumivo::cancelledDialogOpensNothing()
{
    TPrincipal principal;
    MessageBoxResponder responder;
    // An empty path is what a cancelled dialog returns. The responder records any message box
    // shown meanwhile, and none may appear.
    principal.setFileDialogRunner([](QFileDialog &) { return QString(); });
    item(principal, "AbrirRelatrio1")->trigger();
    QVERIFY(principal.previews().isEmpty());
    QVERIFY(responder.boxes().isEmpty());
}

void TestLumivo::commandLineFilesOpenAtStart()
{
    QTemporaryDir dir;
    const QStringList files = {savedReport(dir, QStringLiteral("a.qrp"), 1), savedReport(dir, QStringLiteral("b.qrp"), 4)};
    // start shows the window and opens both files in order, so the previews come back as a.qrp
    // with 1 page, then b.qrp with 4.
    QPointer<TPrincipal> principal = Lumivo::start(files);
    QVERIFY(principal->isVisible());
    const QList<PreviewWindow *> previews = principal->previews();
    QCOMPARE(previews.size(), 2);
    QCOMPARE(previews.at(0)->pageStore().pageCount(), 1);
    QCOMPARE(previews.at(1)->pageStore().pageCount(), 4);
    QVERIFY(previews.at(1)->isVisible());
    principal->close();
    // The window has Qt::WA_DeleteOnClose, so closing it and flushing deferred deletions frees it.
    QVERIFY(deletedLater(principal));
}

void TestLumivo::reportSavedFromAPreviewShowsTheSamePages()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("etiquetas.qrp"));
    const PageStore printed = storeOf(3, QStringLiteral("Etiquetas de pacientes"));
    PreviewWindow preview;
    preview.setPageStore(printed);
    preview.setFileDialogRunner([&](QFileDialog &) { return path; });
    // Saving from a standalone preview writes to the path its runner returns; the viewer then
    // opens that same file at start.
    QTest::mouseClick(preview.findChild<QToolButton *>(QStringLiteral("btSalvar")), Qt::LeftButton);

    QPointer<TPrincipal> principal = Lumivo::start({path});
    QCOMPARE(principal->previews().size(), 1);
    const PageStore &shown = principal->previews().first()->pageStore();
    QCOMPARE(shown.pageCount(), printed.pageCount());
    // Page by page, the size and the text must match what was printed.
    for (int i = 0; i < printed.pageCount(); ++i) {
        QCOMPARE(shown.page(i).sizeMm(), printed.page(i).sizeMm());
        QCOMPARE(shown.page(i).textDump(), printed.page(i).textDump());
    }
    // start leaves the window on the heap and it was never closed, so it is deleted here.
    delete principal;
}

void TestLumivo::foreignFileGivesTheLoaderMessageAndNoPreview()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("outro.qrp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writes content that the loader does not take as a saved report.
    file.write("QuickReport metafile from somewhere else");
    file.close();
    Reports::PageStore ignored;
    QString reason;
    // Loading the file directly first yields the loader's own reason, which the viewer must show
    // word for word.
    QVERIFY(!Reports::QrpFile::load(path, &ignored, &reason));

    TPrincipal principal;
    MessageBoxResponder responder;
    principal.setFileDialogRunner([&](QFileDialog &) { return path; });
    item(principal, "AbrirRelatrio1")->trigger();
    QVERIFY(principal.previews().isEmpty());
    QCOMPARE(responder.texts(), QStringList{reason});
    // The main window passes itself when it shows the error, so it owns the message box.
    QCOMPARE(responder.last().owner.data(), &principal);
    QVERIFY(principal.findChildren<PreviewWindow *>().isEmpty());
}

void TestLumivo::sairAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ends");
    // Esc rejects the dialog just as Não does; only Sim accepts it and closes the window.
    QTest::newRow("Não keeps it running") << "btNao" << false;
    QTest::newRow("Esc keeps it running") << "Esc" << false;
    QTest::newRow("Sim ends it") << "btSim" << true;
}

void TestLumivo::sairAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(bool, ends);

    QPointer<TPrincipal> principal = new TPrincipal;
    principal->show();
    QString caption, question;
    bool naoIsDefault = false;
    // The runner shows the dialog so that the click or key reaches it, then returns the result the
    // dialog was left with.
    principal->setDialogRunner([&](QDialog &dialog) {
        caption = dialog.windowTitle();
        question = dialog.findChild<QLabel *>(QStringLiteral("Label1"))->text();
        naoIsDefault = dialog.findChild<QPushButton *>(QStringLiteral("btNao"))->isDefault();
        dialog.show();
        if (answer == QLatin1String("Esc"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<QPushButton *>(answer), Qt::LeftButton);
        return dialog.result();
    });
    item(*principal, "Sair1")->trigger();
    QCOMPARE(caption, QStringLiteral("Confirmação"));
    QCOMPARE(question, QStringLiteral("Deseja sair do sistema?"));
    // Because Não is the default button, pressing Enter alone does not end the program.
    QVERIFY(naoIsDefault);
    // A confirmed exit closes the window, which then frees itself. Otherwise the window stays up
    // and is deleted by hand here, since it was made with new.
    QCOMPARE(deletedLater(principal), ends);
    if (!ends) {
        QVERIFY(principal->isVisible());
        delete principal;
    }
}

void TestLumivo::statusBarShowsDateAndTime()
{
    TPrincipal principal;
    // Before the window is shown, the first two panels hold their captions.
    QCOMPARE(panel(principal, "Painel1"), QStringLiteral("Data"));
    QCOMPARE(panel(principal, "Painel2"), QStringLiteral("Hora"));
    QCOMPARE(panel(principal, "Painel3"),
             QStringLiteral("Para abrir um relatório, click em Visualizador. Depois na janela que se abre, localize o "
                            "arquivo *.QRP desejado."));
    // With the clock at 01/03/2026 23:59:58, showing the window fills in the time through
    // showEvent, and activating it fills in the date.
    Clock::setNow(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 58)));
    principal.show();
    QApplication::setActiveWindow(&principal);
    QVERIFY(QTest::qWaitForWindowActive(&principal));
    QCOMPARE(panel(principal, "Painel1"), QStringLiteral("01/03/2026"));
    QCOMPARE(panel(principal, "Painel2"), QStringLiteral("23:59:58"));

    Clock::setNow(QDateTime(QDate(2026, 3, 2), QTime(0, 0, 1)));
    // A tick three seconds later crosses midnight, but only the time changes. The date refreshes
    // only on activation, which is then sent as ActivationChange to the still-active window.
    principal.Timer1Timer();
    QCOMPARE(panel(principal, "Painel2"), QStringLiteral("00:00:01"));
    QCOMPARE(panel(principal, "Painel1"), QStringLiteral("01/03/2026"));
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(&principal, &activation);
    QCOMPARE(panel(principal, "Painel1"), QStringLiteral("02/03/2026"));
}

void TestLumivo::calendarStartsOnMondayAtToday()
{
    Clock::setNow(QDateTime(QDate(2025, 7, 9), QTime(10, 0)));
    TPrincipal principal;
    QString caption;
    QDate selected;
    Qt::DayOfWeek firstDay = Qt::Sunday;
    bool closedByFechar = false;
    principal.setDialogRunner([&](QDialog &dialog) {
        // The calendar reads today's date from Clock when it is shown, so the dialog is shown
        // before anything is read.
        dialog.show();
        caption = dialog.windowTitle();
        const auto *calendar = dialog.findChild<QCalendarWidget *>(QStringLiteral("MonthCalendar1"));
        selected = calendar->selectedDate();
        firstDay = calendar->firstDayOfWeek();
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btFechar")), Qt::LeftButton);
        // Fechar rejects the dialog, which hides it.
        closedByFechar = !dialog.isVisible();
        return dialog.result();
    });
    item(principal, "Calendrio1")->trigger();
    QCOMPARE(caption, QStringLiteral("Calendario"));
    QCOMPARE(selected, QDate(2025, 7, 9));
    QCOMPARE(firstDay, Qt::Monday);
    QVERIFY(closedByFechar);
}

void TestLumivo::aboutBoxShowsTheVersion()
{
    TPrincipal principal;
    QStringList texts;
    principal.setDialogRunner([&](QDialog &dialog) {
        // Collects the text of every label plus the title; if a check fails, all of them are
        // printed joined by |.
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            texts.append(label->text());
        texts.append(dialog.windowTitle());
        return int(QDialog::Accepted);
    });
    item(principal, "Sobre1")->trigger();
    QVERIFY2(texts.contains(QStringLiteral("Sobre")), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains(QStringLiteral("Visualizador de Relatórios (*.QRP)")), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains(QStringLiteral("Versão 2.0")), qPrintable(texts.join('|')));
}

void TestLumivo::windowsOpenWithNothingCut_data()
{
    QTest::addColumn<QString>("item");
    // An empty item checks the main window itself, and "preview" opens a two-page report. The
    // other rows trigger the menu item whose dialog the runner checks.
    QTest::newRow("main window") << QString();
    QTest::newRow("Calendário") << QStringLiteral("Calendrio1");
    QTest::newRow("Sobre") << QStringLiteral("Sobre1");
    QTest::newRow("Sair") << QStringLiteral("Sair1");
    QTest::newRow("preview") << QStringLiteral("preview");
}

// Each window at the size it opens with, the main window as on a 1366 x 768 screen.
void TestLumivo::windowsOpenWithNothingCut()
{
    QFETCH(QString, item);
    QTemporaryDir dir;
    TPrincipal principal;
    principal.resize(1366, 768);
    principal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&principal));
    QStringList cut;
    bool checked = false;
    // Waits until the window is on screen, then keeps whatever WindowChecks::cutTexts reports for
    // it. checked stays false if no window was ever checked.
    const auto check = [&](QWidget *window) {
        checked = QTest::qWaitForWindowExposed(window);
        cut = WindowChecks::cutTexts(window);
    };
    // Every dialog opened from a menu item is shown, checked and cancelled, so Sair never closes
    // the main window here.
    principal.setDialogRunner([&](QDialog &dialog) {
        dialog.show();
        check(&dialog);
        return int(QDialog::Rejected);
    });
    // In the last branch, ::item calls the helper function, because the local string named item
    // hides it.
    if (item.isEmpty()) {
        check(&principal);
    } else if (item == QLatin1String("preview")) {
        PreviewWindow *preview = principal.openReport(savedReport(dir, QStringLiteral("lista.qrp"), 2));
        QVERIFY(preview);
        // Maximized it takes the screen's size (800 x 600 here); its own size is what it comes back to.
        preview->showNormal();
        check(preview);
    } else {
        ::item(principal, qPrintable(item))->trigger();
    }
    QVERIFY(checked);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
}

QTEST_MAIN(TestLumivo)
#include "tst_lumivo.moc"
