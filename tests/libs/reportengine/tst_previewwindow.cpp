/*
 * Tests the report preview window: its toolbar, caption, status panels, keyboard and button
 * navigation, zoom modes, accessibility, saving and opening .qrp files, PDF export and printing.
 * storeOf builds stores whose pages each carry a title, a patient line and "Folha n", so a PDF's
 * extracted text tells the pages apart. File and printer dialogs are replaced by runners set on
 * the window, and MessageBoxResponder collects message boxes, so a click that would open a dialog
 * runs to its end. PDF checks call the poppler command-line tools; the test is skipped when they
 * fail, except when CI is set, where it fails.
 */
#include "reportengine/PageStore.h"
#include "reportengine/PageView.h"
#include "reportengine/PreviewWindow.h"
#include "reportengine/QrpFile.h"

#include "kit/MessageBoxes.h"
#include "support/WindowChecks.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace Kit;

using namespace Reports;

namespace {

const QSizeF A4(210, 297);
// US Letter in millimetres; pdfPageSizes expects it as 612 x 792 points.
const QSizeF Letter(215.9, 279.4);
const QString Patient = QStringLiteral("JOSÉ DA CONCEIÇÃO");
const QString Title = QStringLiteral("Relação de pacientes");

Page recordedPage(const QSizeF &size, int number)
{
    PageRecorder recorder(size);
    QPainter &painter = recorder.painter();
    // Each page carries the title, the patient line, its own "Folha n" and a rule, so extracted
    // text shows which page is which.
    const PageText big(QFont(QStringLiteral("DejaVu Sans"), 12, QFont::Bold));
    const PageText plain(QFont(QStringLiteral("DejaVu Sans"), 8));
    big.draw(painter, QPointF(10, 20), Title);
    plain.draw(painter, QPointF(10, 30), QStringLiteral("Paciente: ") + Patient);
    plain.draw(painter, QPointF(10, 40), QStringLiteral("Folha %1").arg(number));
    // The rule stops 10 mm from each side, whatever the page width.
    painter.drawLine(QPointF(10, 45), QPointF(size.width() - 10, 45));
    return recorder.finish();
}

PageStore storeOf(const QList<QSizeF> &sizes, const QString &title = Title)
{
    PageStore store;
    store.title = title;
    for (int i = 0; i < sizes.size(); ++i)
        store.append(recordedPage(sizes.at(i), i + 1));
    return store;
}

PageStore storeOf(int pages, const QString &title = Title)
{
    // Every page is A4.
    return storeOf(QList<QSizeF>(pages, A4), title);
}

QToolButton *button(const PreviewWindow &window, const char *name)
{
    // When the name matches no button, a warning names it and the result is null.
    auto *found = window.findChild<QToolButton *>(QString::fromLatin1(name));
    if (!found)
        qWarning("no button %s", name);
    return found;
}

QString panel(const PreviewWindow &window, const char *name)
{
    // Takes the label's text without a null check, so every name passed must exist.
    return window.findChild<QLabel *>(QString::fromLatin1(name))->text();
}

void expectSamePages(const PageStore &actual, const PageStore &expected)
{
    QCOMPARE(actual.pageCount(), expected.pageCount());
    for (int i = 0; i < expected.pageCount(); ++i) {
        // Pages are compared by their size and their text dump.
        QCOMPARE(actual.page(i).sizeMm(), expected.page(i).sizeMm());
        QCOMPARE(actual.page(i).textDump(), expected.page(i).textDump());
    }
}

// The text of a PDF as a reader extracts it (pages separated by form feeds), or why it could not.
bool pdfText(const QString &path, QString *text)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        *text = QStringLiteral("pdftotext is not installed (package poppler-utils)");
        return false;
    }
    QProcess process;
    // -enc UTF-8 keeps the accents comparable with the QString literals, and "-" sends the text to
    // standard output.
    process.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // Waits up to 30 s; a timeout or a nonzero exit code returns the tool's error output as the
    // reason.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        *text = QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    *text = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}

// Each page's size in points as "width x height", from pdfinfo.
QStringList pdfPageSizes(const QString &path)
{
    QProcess process;
    // -f 1 -l 999 asks pdfinfo for a "Page N size:" line for each page up to 999.
    process.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("999"), path});
    process.waitForFinished(30000);
    QStringList sizes;
    static const QRegularExpression line(QStringLiteral("^Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
    auto matches = line.globalMatch(QString::fromUtf8(process.readAllStandardOutput()));
    while (matches.hasNext()) {
        const auto match = matches.next();
        // Rounded to whole points, so A4's 595.276 x 841.89 reads "595 x 842".
        sizes.append(QStringLiteral("%1 x %2").arg(qRound(match.captured(1).toDouble())).arg(qRound(match.captured(2).toDouble())));
    }
    return sizes;
}

// When pdfText fails, the test fails if CI is set and is skipped otherwise, with the reason as its
// message.
#define REQUIRE_PDF_TEXT(path, text)                                                         \
    do {                                                                                     \
        if (!pdfText(path, &(text))) {                                                       \
            if (qEnvironmentVariableIsSet("CI"))                                             \
                QFAIL(qPrintable(text));                                                     \
            QSKIP(qPrintable(text));                                                         \
        }                                                                                    \
    } while (false)

} // namespace

class TestPreviewWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toolbarHasTheButtonsInOrder();
    void captionIsTheTitleOrTheDefault_data();
    void captionIsTheTitleOrTheDefault();
    void statusPanelsShowProgressAndPage();
    void pageKeysMoveThroughThePages_data();
    void pageKeysMoveThroughThePages();
    void navigationButtonsMoveAndStopAtTheEnds_data();
    void navigationButtonsMoveAndStopAtTheEnds();
    void escapeAndFecharClose_data();
    void escapeAndFecharClose();
    void zoomButtonsAreOneGroup();
    void zoomButtonsZoomThroughTheAccessibleToggle_data();
    void zoomButtonsZoomThroughTheAccessibleToggle();
    void statusPanelsReadTheirTextToAccessibility();
    void defaultSizeShowsEveryButtonWhole();
    void savedReportOpensWithTheSamePages();
    void damagedFileIsRefusedWithAMessage_data();
    void damagedFileIsRefusedWithAMessage();
    void pdfExportHasOnePagePerPageWithSearchableText();
    void printingDrawsThePagesInTheChosenRange_data();
    void printingDrawsThePagesInTheChosenRange();
    void failedSaveIsShown();
    void emptyReportCannotBePrintedOrSaved();
};

void TestPreviewWindow::toolbarHasTheButtonsInOrder()
{
    PreviewWindow window;
    // Actions are walked in toolbar order, and only those shown as tool buttons are kept.
    const auto *toolBar = window.findChild<QToolBar *>(QStringLiteral("ToolBar"));
    QVERIFY(toolBar);
    QStringList found;
    for (QAction *action : toolBar->actions()) {
        if (auto *tool = qobject_cast<QToolButton *>(toolBar->widgetForAction(action)))
            found.append(tool->objectName() + '|' + tool->text() + '|' + tool->toolTip());
    }
    // Each entry is objectName|text|toolTip; Fechar has an ampersand mnemonic and an empty
    // tooltip.
    const QStringList expected = {
        QStringLiteral("btTamanhoTela|Tamanho da tela|Zoom para o tamanho da tela"),
        QStringLiteral("btTamanhoReal|Tamanho real|Zoom para o tamanho real"),
        QStringLiteral("btLarguraTela|Largura da tela|Zoom para a largura da tela"),
        QStringLiteral("btPrimeira|Primeira|Primeira página"),
        QStringLiteral("btAnterior|Anterior|Página anterior"),
        QStringLiteral("btProxima|Próxima|Próxima página"),
        QStringLiteral("btUltima|Última|Última página"),
        QStringLiteral("btConfigurar|Configurar|Configuração da impressora"),
        QStringLiteral("btImprimir|Imprimir|Imprimir"),
        QStringLiteral("btSalvar|Salvar relatório|Salvar relatório"),
        QStringLiteral("btAbrir|Abrir relatório|Abrir relatório salvo"),
        QStringLiteral("btFechar|&Fechar|"),
    };
    QCOMPARE(found, expected);
}

void TestPreviewWindow::captionIsTheTitleOrTheDefault_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");
    // An empty title falls back to the default caption.
    QTest::newRow("report without a title") << QString() << QStringLiteral("Visualizador de relatórios");
    QTest::newRow("report with its own title") << QStringLiteral("Etiquetas de pacientes")
                                                << QStringLiteral("Etiquetas de pacientes");
}

void TestPreviewWindow::captionIsTheTitleOrTheDefault()
{
    QFETCH(QString, title);
    QFETCH(QString, caption);
    PreviewWindow window;
    window.setPageStore(storeOf(1, title));
    QCOMPARE(window.windowTitle(), caption);
}

void TestPreviewWindow::zoomButtonsZoomThroughTheAccessibleToggle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("zoom");
    // Both rows pick a zoom other than the starting PageWidth, so the scale must change.
    QTest::newRow("Tamanho da tela") << QStringLiteral("btTamanhoTela") << int(PreviewWindow::Zoom::WholePage);
    QTest::newRow("Tamanho real") << QStringLiteral("btTamanhoReal") << int(PreviewWindow::Zoom::RealSize);
}

// A screen reader or switch access presses a zoom button through its "toggle" action, not a click.
void TestPreviewWindow::zoomButtonsZoomThroughTheAccessibleToggle()
{
    QFETCH(QString, name);
    QFETCH(int, zoom);
    PreviewWindow window;
    window.setPageStore(storeOf(1));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto *view = window.findChild<PageView *>();
    // The scale before the toggle, used to prove that the action changed the zoom.
    const double before = view->pixelsPerMm();

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(window.findChild<QToolButton *>(name));
    QVERIFY(accessible && accessible->actionInterface());
    QVERIFY(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // Only the accessible toggle action is used here, with no mouse event.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());

    QCOMPARE(int(window.zoom()), zoom);
    QVERIFY(window.findChild<QToolButton *>(name)->isChecked());
    QVERIFY(view->pixelsPerMm() != before);
}

// The accessible name carries what the panel shows, not only what the panel is.
void TestPreviewWindow::statusPanelsReadTheirTextToAccessibility()
{
    PreviewWindow window;
    // The progress is set before the store.
    window.setProgress(45);
    window.setPageStore(storeOf(3));
    window.setCurrentPage(2);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto spoken = [&](const char *name) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(window.findChild<QLabel *>(QLatin1String(name)));
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    // Painel1 reads the percentage and Painel2 the page position, the same texts the labels show.
    QCOMPARE(spoken("Painel1"), QStringLiteral("45%"));
    QCOMPARE(spoken("Painel2"), QStringLiteral("Página 2 de 3"));
}

void TestPreviewWindow::defaultSizeShowsEveryButtonWhole()
{
    PreviewWindow window;
    window.setPageStore(storeOf(2));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Each entry describes a text that is not fully shown; all of them are printed on failure.
    const QStringList cut = WindowChecks::cutTexts(&window);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
}

void TestPreviewWindow::statusPanelsShowProgressAndPage()
{
    PreviewWindow window;
    QCOMPARE(panel(window, "Painel1"), QStringLiteral("0%"));
    // With no store yet, the page panel reads "Page".
    QCOMPARE(panel(window, "Painel2"), QStringLiteral("Page"));
    window.setProgress(45);
    QCOMPARE(panel(window, "Painel1"), QStringLiteral("45%"));
    window.setPageStore(storeOf(3));
    // Setting a store moves to page 1; page numbers count from 1.
    QCOMPARE(window.currentPage(), 1);
    QCOMPARE(panel(window, "Painel2"), QStringLiteral("Página 1 de 3"));
}

void TestPreviewWindow::pageKeysMoveThroughThePages_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expected");
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Page Down goes to the next page") << 2 << int(Qt::Key_PageDown) << none << 3;
    QTest::newRow("Page Up goes to the previous page") << 3 << int(Qt::Key_PageUp) << none << 2;
    // Page Up on page 1 and Page Down on page 5 of 5 leave the page unchanged; Ctrl with either
    // key, and Home and End, jump to the ends.
    QTest::newRow("Page Up on the first page stays") << 1 << int(Qt::Key_PageUp) << none << 1;
    QTest::newRow("Page Down on the last page stays") << 5 << int(Qt::Key_PageDown) << none << 5;
    QTest::newRow("Ctrl+Page Down goes to the last page") << 2 << int(Qt::Key_PageDown) << ctrl << 5;
    QTest::newRow("Ctrl+Page Up goes to the first page") << 4 << int(Qt::Key_PageUp) << ctrl << 1;
    QTest::newRow("Home goes to the first page") << 4 << int(Qt::Key_Home) << none << 1;
    QTest::newRow("End goes to the last page") << 2 << int(Qt::Key_End) << none << 5;
}

void TestPreviewWindow::pageKeysMoveThroughThePages()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expected);

    PreviewWindow window;
    window.setPageStore(storeOf(5));
    window.show();
    // The window must be active for a key sent to its window handle to reach it.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.setCurrentPage(start);
    // Through the window system, so the key goes wherever the application would send a typed one.
    QTest::keyClick(window.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(window.currentPage(), expected);
    QCOMPARE(panel(window, "Painel2"), QStringLiteral("Página %1 de 5").arg(expected));
    // The page keys must not close the window.
    QVERIFY(window.isVisible());
}

void TestPreviewWindow::navigationButtonsMoveAndStopAtTheEnds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");
    QTest::newRow("Próxima") << "btProxima" << 1 << 2;
    QTest::newRow("Anterior") << "btAnterior" << 3 << 2;
    QTest::newRow("Última") << "btUltima" << 1 << 4;
    QTest::newRow("Primeira") << "btPrimeira" << 4 << 1;
}

void TestPreviewWindow::navigationButtonsMoveAndStopAtTheEnds()
{
    QFETCH(QString, name);
    QFETCH(int, start);
    QFETCH(int, expected);

    PreviewWindow window;
    window.setPageStore(storeOf(4));
    window.setCurrentPage(start);
    QTest::mouseClick(button(window, name.toLatin1()), Qt::LeftButton);
    QCOMPARE(window.currentPage(), expected);
    QCOMPARE(panel(window, "Painel2"), QStringLiteral("Página %1 de 4").arg(expected));
    // First and previous are enabled only after page 1, and next and last only before page 4.
    QCOMPARE(button(window, "btPrimeira")->isEnabled(), expected > 1);
    QCOMPARE(button(window, "btAnterior")->isEnabled(), expected > 1);
    QCOMPARE(button(window, "btProxima")->isEnabled(), expected < 4);
    QCOMPARE(button(window, "btUltima")->isEnabled(), expected < 4);
}

void TestPreviewWindow::escapeAndFecharClose_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Esc") << true;
    QTest::newRow("Fechar") << false;
}

void TestPreviewWindow::escapeAndFecharClose()
{
    QFETCH(bool, byEscape);
    PreviewWindow window;
    window.setPageStore(storeOf(2));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (byEscape)
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    else
        QTest::mouseClick(button(window, "btFechar"), Qt::LeftButton);
    // Either way the window is hidden.
    QVERIFY(!window.isVisible());
}

void TestPreviewWindow::zoomButtonsAreOneGroup()
{
    PreviewWindow window;
    // At 800 by 600 an A4 page shown at page width is taller than the viewport.
    window.resize(800, 600);
    window.setPageStore(storeOf(1));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto *view = window.findChild<PageView *>();
    const auto *scroll = window.findChild<QScrollArea *>(QStringLiteral("PageScroll"));
    const auto checked = [&] {
        QStringList down;
        for (const char *name : {"btTamanhoTela", "btTamanhoReal", "btLarguraTela"}) {
            if (button(window, name)->isChecked())
                down.append(QString::fromLatin1(name));
        }
        return down;
    };

    // The window opens in PageWidth zoom with only that button checked.
    QCOMPARE(checked(), QStringList{"btLarguraTela"});
    QCOMPARE(window.zoom(), PreviewWindow::Zoom::PageWidth);
    // At page width the view fits across the viewport but overflows it vertically.
    QVERIFY(view->width() <= scroll->viewport()->width());
    QVERIFY(view->height() > scroll->viewport()->height());

    QTest::mouseClick(button(window, "btTamanhoReal"), Qt::LeftButton);
    QCOMPARE(checked(), QStringList{"btTamanhoReal"});
    // In real size, pixels per millimetre are the logical dpi divided by 25.4; 96 dpi gives about
    // 3.78.
    QCOMPARE(view->pixelsPerMm(), window.logicalDpiX() / 25.4);

    QTest::mouseClick(button(window, "btTamanhoTela"), Qt::LeftButton);
    // A second click on the checked button leaves it checked, so one of the three stays down.
    QTest::mouseClick(button(window, "btTamanhoTela"), Qt::LeftButton);
    QCOMPARE(checked(), QStringList{"btTamanhoTela"});
    QCOMPARE(window.zoom(), PreviewWindow::Zoom::WholePage);
    QVERIFY(view->width() <= scroll->viewport()->width());
    // In whole-page zoom the view fits the viewport both ways.
    QVERIFY(view->height() <= scroll->viewport()->height());
}

void TestPreviewWindow::savedReportOpensWithTheSamePages()
{
    QTemporaryDir dir;
    const PageStore original = storeOf({A4, Letter, A4});
    // The name is chosen without an extension; saving adds .qrp, as checked below.
    const QString chosen = dir.filePath(QStringLiteral("pacientes"));

    PreviewWindow writer;
    writer.setPageStore(original);
    QStringList saveFilters;
    writer.setFileDialogRunner([&](QFileDialog &dialog) {
        saveFilters = dialog.nameFilters();
        // The runner returns the path only for a save dialog; any other dialog gets an empty
        // string.
        return dialog.acceptMode() == QFileDialog::AcceptSave ? chosen : QString();
    });
    QTest::mouseClick(button(writer, "btSalvar"), Qt::LeftButton);
    // The saved-report filter comes first and the PDF filter second.
    QCOMPARE(saveFilters, (QStringList{QStringLiteral("Relatório salvo (*.qrp)"), QStringLiteral("Documento PDF (*.pdf)")}));
    QVERIFY(QFileInfo::exists(chosen + QStringLiteral(".qrp")));

    PreviewWindow reader;
    // The reader starts with another store and title, so the opened file visibly replaces them.
    reader.setPageStore(storeOf(1, QStringLiteral("Outro")));
    reader.setCurrentPage(1);
    reader.setFileDialogRunner([&](QFileDialog &dialog) {
        return dialog.acceptMode() == QFileDialog::AcceptOpen ? chosen + QStringLiteral(".qrp") : QString();
    });
    QTest::mouseClick(button(reader, "btAbrir"), Qt::LeftButton);
    expectSamePages(reader.pageStore(), original);
    // The title travels in the file and becomes the caption.
    QCOMPARE(reader.pageStore().title, Title);
    QCOMPARE(reader.windowTitle(), Title);
    // Opening a file goes back to page 1.
    QCOMPARE(reader.currentPage(), 1);
    QCOMPARE(panel(reader, "Painel2"), QStringLiteral("Página 1 de 3"));
}

void TestPreviewWindow::damagedFileIsRefusedWithAMessage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = QrpFile::toBytes(storeOf(2));
    QByteArray flipped = good;
    // Flips bit 0x10 of the middle byte.
    flipped[flipped.size() / 2] = char(flipped.at(flipped.size() / 2) ^ 0x10);
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("cut in half") << good.left(good.size() / 2);
    QTest::newRow("one bit changed") << flipped;
    // A file that is not a saved report, beginning like a PDF.
    QTest::newRow("not a saved report") << QByteArray("%PDF-1.4\nthis is some other program's file\n");
}

void TestPreviewWindow::damagedFileIsRefusedWithAMessage()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("danificado.qrp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    PageStore ignored;
    QString reason;
    // Loading directly first gives the loader's reason; the window must then show exactly that
    // text.
    QVERIFY(!QrpFile::load(path, &ignored, &reason));
    QVERIFY(!reason.isEmpty());

    const PageStore shown = storeOf(2, QStringLiteral("Relatório aberto"));
    PreviewWindow window;
    window.setPageStore(shown);
    window.setCurrentPage(2);
    // The runner returns the damaged file's path for any dialog.
    window.setFileDialogRunner([&](QFileDialog &) { return path; });
    MessageBoxResponder responder;
    QTest::mouseClick(button(window, "btAbrir"), Qt::LeftButton);

    // One message with the loader's reason, and the shown store, page and caption unchanged.
    QCOMPARE(responder.texts(), QStringList{reason});
    expectSamePages(window.pageStore(), shown);
    QCOMPARE(window.currentPage(), 2);
    QCOMPARE(window.windowTitle(), QStringLiteral("Relatório aberto"));
}

void TestPreviewWindow::pdfExportHasOnePagePerPageWithSearchableText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pacientes.pdf"));
    PreviewWindow window;
    // Three page sizes, ending with landscape A4, so each PDF page must keep its own size.
    window.setPageStore(storeOf({A4, Letter, A4.transposed()}));
    // The name ends in .pdf, and the test expects a PDF to be written to it.
    window.setFileDialogRunner([&](QFileDialog &) { return path; });
    MessageBoxResponder responder;
    QTest::mouseClick(button(window, "btSalvar"), Qt::LeftButton);
    // No message box may appear; if any does, its text is printed.
    QVERIFY2(responder.boxes().isEmpty(), qPrintable(responder.texts().join('\n')));

    QString text;
    REQUIRE_PDF_TEXT(path, text);
    // Form feeds separate the pages, and SkipEmptyParts drops the empty piece after the last one.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(pages.at(i).contains(Title), qPrintable(pages.at(i)));
        QVERIFY2(pages.at(i).contains(Patient), qPrintable(pages.at(i)));
        QVERIFY2(pages.at(i).contains(QStringLiteral("Folha %1").arg(i + 1)), qPrintable(pages.at(i)));
    }
    // In points: A4 595 x 842, Letter 612 x 792, landscape A4 842 x 595.
    QCOMPARE(pdfPageSizes(path), (QStringList{"595 x 842", "612 x 792", "842 x 595"}));
}

void TestPreviewWindow::printingDrawsThePagesInTheChosenRange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("sheets");
    // from 0 sets no range, so every page is printed.
    QTest::newRow("every page") << 0 << 0 << QStringList{"Folha 1", "Folha 2", "Folha 3"};
    QTest::newRow("pages 2 to 3") << 2 << 3 << QStringList{"Folha 2", "Folha 3"};
}

void TestPreviewWindow::printingDrawsThePagesInTheChosenRange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, sheets);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("impresso.pdf"));
    PreviewWindow window;
    window.setPageStore(storeOf(3));
    QList<PreviewWindow::PrinterDialog> asked;
    // The same runner answers both the setup and the print dialog; it sends the output to a PDF
    // file so that the printed pages can be read back.
    window.setPrinterDialogRunner([&](PreviewWindow::PrinterDialog kind, QPrinter &printer, QWidget *) {
        asked.append(kind);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            // setFromTo takes page numbers counted from 1.
            printer.setFromTo(from, to);
        }
        return true;
    });
    MessageBoxResponder responder;
    QTest::mouseClick(button(window, "btConfigurar"), Qt::LeftButton);
    // Setup alone writes nothing.
    QVERIFY(!QFileInfo::exists(path));
    QTest::mouseClick(button(window, "btImprimir"), Qt::LeftButton);
    // Setup first, then Print, each asked once.
    QCOMPARE(asked, (QList{PreviewWindow::PrinterDialog::Setup, PreviewWindow::PrinterDialog::Print}));
    QVERIFY2(responder.boxes().isEmpty(), qPrintable(responder.texts().join('\n')));

    QString text;
    REQUIRE_PDF_TEXT(path, text);
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), sheets.size());
    for (int i = 0; i < sheets.size(); ++i)
        QVERIFY2(pages.at(i).contains(sheets.at(i)), qPrintable(pages.at(i)));
}

void TestPreviewWindow::failedSaveIsShown()
{
    QTemporaryDir dir;
    PreviewWindow window;
    window.setPageStore(storeOf(1));
    MessageBoxResponder responder;
    // Each path lies in a folder that does not exist, one per format, so each save must fail.
    for (const char *name : {"faltando/relatorio.qrp", "faltando/relatorio.pdf"}) {
        // Cleared before each path, so each count starts at zero.
        responder.clear();
        const QString path = dir.filePath(QString::fromLatin1(name));
        // Each failure shows exactly one message with text and leaves no file behind.
        QVERIFY(!window.saveTo(path));
        QCOMPARE(responder.boxes().size(), 1);
        QVERIFY2(!responder.last().text.isEmpty(), name);
        QVERIFY(!QFileInfo::exists(path));
    }
}

void TestPreviewWindow::emptyReportCannotBePrintedOrSaved()
{
    PreviewWindow window;
    window.setPageStore(storeOf(2));
    // An empty store after a non-empty one: the window must drop the previous pages.
    window.setPageStore(PageStore());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_End);
    QTest::keyClick(&window, Qt::Key_PageDown);
    // With no pages, the keys leave the page at 0 and the panel shows "Page" again.
    QCOMPARE(window.currentPage(), 0);
    QCOMPARE(panel(window, "Painel2"), QStringLiteral("Page"));
    // Navigation, print and save are disabled, while whole-page zoom, setup, open and close stay
    // enabled.
    for (const char *name : {"btPrimeira", "btAnterior", "btProxima", "btUltima", "btImprimir", "btSalvar"})
        QVERIFY2(!button(window, name)->isEnabled(), name);
    for (const char *name : {"btTamanhoTela", "btConfigurar", "btAbrir", "btFechar"})
        QVERIFY2(button(window, name)->isEnabled(), name);
}

QTEST_MAIN(TestPreviewWindow)
#include "tst_previewwindow.moc"
