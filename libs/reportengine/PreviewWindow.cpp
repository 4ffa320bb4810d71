/*
 * A window that previews a PageStore one page at a time: a PageView in a scroll area, a tool bar
 * of zoom, navigation, print, save and open buttons, and a status bar with a progress panel and a
 * page panel. setPageStore copies the store and goes to page 1. setCurrentPage clamps the page,
 * hands it to the view, reapplies the zoom and refreshes the panel and buttons; a zoom change, a
 * resize and a show also recompute the scale from the viewport. Printing, saving and opening go
 * through PagePrinter, PdfExport and QrpFile, and runner callbacks can take the place of the modal
 * file and printer dialogs.
 */
#include "reportengine/PreviewWindow.h"

#include "reportengine/PagePrinter.h"
#include "reportengine/PageView.h"
#include "reportengine/PdfExport.h"
#include "reportengine/QrpFile.h"

#include "kit/Accessibility.h"
#include "kit/RotinasGerais.h"
#include "kit/StaysAbove.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Kit;

namespace Reports {

namespace {

const QString QrpFilter = QStringLiteral("Relatório salvo (*.qrp)");
const QString PdfFilter = QStringLiteral("Documento PDF (*.pdf)");

QString runFileDialog(QFileDialog &dialog)
{
    // A cancelled dialog gives an empty path, which callers take as no choice.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// Setup shows the page setup; Print shows the print dialog with a page range of 1 to pageCount and
// no current-page option.
bool runPrinterDialog(PreviewWindow::PrinterDialog kind, QPrinter &printer, QWidget *parent, int pageCount)
{
    if (kind == PreviewWindow::PrinterDialog::Setup) {
        QPageSetupDialog dialog(&printer, parent);
        StaysAbove::caller(&dialog, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    QPrintDialog dialog(&printer, parent);
    StaysAbove::caller(&dialog, parent);
    dialog.setMinMax(1, pageCount);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

bool isPdf(const QString &path)
{
    // Case-insensitive, so "MES.PDF" counts as a PDF; any other suffix, none included, is saved as
    // a saved report.
    return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

} // namespace

PreviewWindow::PreviewWindow(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , m_pagesPlaceholder(QStringLiteral("Page"))
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setSizeGripEnabled(false);
    // A window that stays on top (a filter window) would otherwise cover the preview it opened.
    StaysAbove::caller(this, parent);

    // Created without a parent; setWidget gives it to the scroll area.
    m_view = new PageView;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageScroll"));
    m_scroll->setWidget(m_view);
    // A view narrower than the viewport is centred and kept at the top.
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The window takes every key itself (page keys included); the scroll area would eat them.
    m_scroll->setFocusPolicy(Qt::NoFocus);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->setFocusPolicy(Qt::NoFocus);

    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar"));
    statusBar->setSizeGripEnabled(false);
    m_progressPanel = new QLabel(QStringLiteral("0%"), statusBar);
    m_progressPanel->setObjectName(QStringLiteral("Painel1"));
    m_progressPanel->setAlignment(Qt::AlignCenter);
    m_progressPanel->setMinimumWidth(60);
    // The panels' accessible names are the texts they show; what each panel is goes in the description.
    m_progressPanel->setAccessibleDescription(QStringLiteral("Progresso"));
    // Shows the placeholder text until a page is current.
    m_pagePanel = new QLabel(m_pagesPlaceholder, statusBar);
    m_pagePanel->setObjectName(QStringLiteral("Painel2"));
    m_pagePanel->setAccessibleDescription(QStringLiteral("Página"));
    statusBar->addWidget(m_progressPanel);
    statusBar->addWidget(m_pagePanel, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(statusBar);

    // The tool bar comes first: updateNavigation reads m_navigation and m_needPages, which
    // buildToolBar fills.
    buildToolBar();
    updateCaption();
    updatePagePanel();
    updateNavigation();
    // Run after every control exists, so all of them are covered.
    Accessibility::nameControls(this);
    // Wide enough for every tool-bar button: none hides behind the bar's overflow button.
    resize(qMax(900, layout->sizeHint().width()), 700);
}

PreviewWindow::~PreviewWindow() = default;

QToolButton *PreviewWindow::addButton(const char *name, const QString &caption, const QString &hint)
{
    // No button takes focus, so keys keep reaching the window's keyPressEvent.
    auto *button = new QToolButton(m_toolBar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    m_toolBar->addWidget(button);
    return button;
}

void PreviewWindow::buildToolBar()
{
    // Each button's id is its Zoom value, so ids and zoom modes convert back and forth.
    m_zoomGroup = new QButtonGroup(this);
    m_zoomGroup->setExclusive(true);
    const struct
    {
        const char *name;
        QString caption;
        QString hint;
        Zoom zoom;
    } zooms[] = {
        {"btTamanhoTela", QStringLiteral("Tamanho da tela"), QStringLiteral("Zoom para o tamanho da tela"), Zoom::WholePage},
        {"btTamanhoReal", QStringLiteral("Tamanho real"), QStringLiteral("Zoom para o tamanho real"), Zoom::RealSize},
        {"btLarguraTela", QStringLiteral("Largura da tela"), QStringLiteral("Zoom para a largura da tela"), Zoom::PageWidth},
    };
    for (const auto &zoom : zooms) {
        QToolButton *button = addButton(zoom.name, zoom.caption, zoom.hint);
        button->setCheckable(true);
        m_zoomGroup->addButton(button, int(zoom.zoom));
    }
    // Checked before the connection below, so setting the starting state does not run setZoom.
    m_zoomGroup->button(int(m_zoom))->setChecked(true);
    // Toggled, not clicked: the accessibility "toggle" action and the keyboard zoom as the mouse does.
    connect(m_zoomGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            setZoom(Zoom(id));
    });
    m_toolBar->addSeparator();

    QToolButton *primeira = addButton("btPrimeira", QStringLiteral("Primeira"), QStringLiteral("Primeira página"));
    QToolButton *anterior = addButton("btAnterior", QStringLiteral("Anterior"), QStringLiteral("Página anterior"));
    QToolButton *proxima = addButton("btProxima", QStringLiteral("Próxima"), QStringLiteral("Próxima página"));
    QToolButton *ultima = addButton("btUltima", QStringLiteral("Última"), QStringLiteral("Última página"));
    connect(primeira, &QToolButton::clicked, this, [this] { setCurrentPage(1); });
    // On page 1 this asks for page 0, which setCurrentPage clamps back to 1.
    connect(anterior, &QToolButton::clicked, this, [this] { setCurrentPage(m_page - 1); });
    connect(proxima, &QToolButton::clicked, this, [this] { setCurrentPage(m_page + 1); });
    connect(ultima, &QToolButton::clicked, this, [this] { setCurrentPage(m_store.pageCount()); });
    // updateNavigation relies on this order: the first two buttons go back, the last two go
    // forward.
    m_navigation = {primeira, anterior, proxima, ultima};
    m_toolBar->addSeparator();

    QToolButton *configurar = addButton("btConfigurar", QStringLiteral("Configurar"),
                                        QStringLiteral("Configuração da impressora"));
    QToolButton *imprimir = addButton("btImprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
    connect(configurar, &QToolButton::clicked, this, &PreviewWindow::printerSetup);
    connect(imprimir, &QToolButton::clicked, this, &PreviewWindow::print);
    m_toolBar->addSeparator();

    QToolButton *salvar = addButton("btSalvar", QStringLiteral("Salvar relatório"), QStringLiteral("Salvar relatório"));
    QToolButton *abrir = addButton("btAbrir", QStringLiteral("Abrir relatório"), QStringLiteral("Abrir relatório salvo"));
    connect(salvar, &QToolButton::clicked, this, &PreviewWindow::saveReport);
    connect(abrir, &QToolButton::clicked, this, &PreviewWindow::openReport);
    // Printing and saving need at least one page; updateNavigation enables these only then.
    m_needPages = {imprimir, salvar};
    m_toolBar->addSeparator();

    m_fechar = addButton("btFechar", QStringLiteral("&Fechar"), QString());
    connect(m_fechar, &QToolButton::clicked, this, &QWidget::close);
}

void PreviewWindow::setPageStore(const PageStore &store)
{
    // The store is copied before updateCaption, which reads its title.
    m_store = store;
    m_page = 0;
    updateCaption();
    setCurrentPage(1);
}

void PreviewWindow::setProgress(int percent)
{
    // Clamped, so 130 shows "100%" and -5 shows "0%".
    m_progressPanel->setText(QStringLiteral("%1%").arg(qBound(0, percent, 100)));
}

void PreviewWindow::setCurrentPage(int page)
{
    const int count = m_store.pageCount();
    // With 5 pages, 0 becomes 1 and 9 becomes 5; an empty store gives 0, which shows no page and
    // the placeholder.
    page = count == 0 ? 0 : qBound(1, page, count);
    m_page = page;
    // Page numbers here count from 1, the store's indexes from 0.
    m_view->setPage(page == 0 ? Page() : m_store.page(page - 1));
    // The zoom is reapplied because the new page may have another paper size.
    applyZoom();
    // Each page change starts at the top of the page.
    m_scroll->verticalScrollBar()->setValue(0);
    updatePagePanel();
    updateNavigation();
}

void PreviewWindow::setZoom(Zoom zoom)
{
    m_zoom = zoom;
    // From code, checking the button emits idToggled, which calls setZoom once more; the button is
    // then already checked, so it goes no deeper.
    m_zoomGroup->button(int(zoom))->setChecked(true);
    applyZoom();
}

void PreviewWindow::applyZoom()
{
    // Gives A4 when no page is shown.
    const QSizeF paper = m_view->paperSizeMm();
    // The viewport's size without scroll bars.
    const QSize area = m_scroll->maximumViewportSize();
    const double width = area.width() - 2 * PageView::Margin;
    const double height = area.height() - 2 * PageView::Margin;
    // Real size: at 96 logical dpi this is 96 / 25.4, about 3.78 pixels per millimetre.
    double scale = logicalDpiX() / 25.4;
    switch (m_zoom) {
    case Zoom::WholePage:
        // With a 876 x 676 viewport, the space is 852 x 652, and an A4 page gets min(852 / 210,
        // 652 / 297), about 2.2 px/mm, so its height fits.
        scale = qMin(width / paper.width(), height / paper.height());
        break;
    case Zoom::RealSize:
        break;
    case Zoom::PageWidth:
        // The page is taller than the window, so a vertical scroll bar takes its share of the width.
        scale = (width - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll)) / paper.width();
        break;
    }
    // A tiny viewport can give a zero or negative scale, which setPixelsPerMm would ignore; the
    // floor keeps some scale applied.
    m_view->setPixelsPerMm(qMax(0.05, scale));
}

void PreviewWindow::setFixedCaption(const QString &caption)
{
    // A fixed caption outranks the store's title.
    m_fixedCaption = caption;
    updateCaption();
}

void PreviewWindow::setCloseHint(const QString &hint)
{
    m_fechar->setToolTip(hint);
}

void PreviewWindow::setStatusPlaceholders(const QString &progress, const QString &pages)
{
    // The progress text is replaced at once; the pages text is kept for whenever no page is
    // current.
    m_progressPanel->setText(progress);
    m_pagesPlaceholder = pages;
    updatePagePanel();
}

void PreviewWindow::setFileDialogRunner(FileDialogRunner runner)
{
    m_fileDialogRunner = std::move(runner);
}

void PreviewWindow::setPrinterDialogRunner(PrinterDialogRunner runner)
{
    m_printerDialogRunner = std::move(runner);
}

QPrinter &PreviewWindow::printer()
{
    // Made on first use: finding the printers can take a moment, and most previews never print.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void PreviewWindow::updateCaption()
{
    // Fixed caption first, then the store's title, then the default caption.
    if (!m_fixedCaption.isEmpty())
        setWindowTitle(m_fixedCaption);
    else if (!m_store.title.isEmpty())
        setWindowTitle(m_store.title);
    else
        setWindowTitle(QString::fromUtf8(DefaultCaption));
}

void PreviewWindow::updatePagePanel()
{
    m_pagePanel->setText(m_page == 0 ? m_pagesPlaceholder
                                     : QStringLiteral("Página %1 de %2").arg(m_page).arg(m_store.pageCount()));
}

void PreviewWindow::updateNavigation()
{
    const int count = m_store.pageCount();
    // On page 1 of 1, and with an empty store where m_page is 0, all four navigation buttons are
    // disabled.
    m_navigation.at(0)->setEnabled(m_page > 1);
    m_navigation.at(1)->setEnabled(m_page > 1);
    m_navigation.at(2)->setEnabled(m_page < count);
    m_navigation.at(3)->setEnabled(m_page < count);
    for (QToolButton *button : std::as_const(m_needPages))
        button->setEnabled(count > 0);
}

bool PreviewWindow::askPrinter(PrinterDialog kind)
{
    QPrinter &target = printer();
    // The runner gets the printer in place of the modal dialog; its result decides, as the
    // dialog's would, whether printing goes on.
    if (m_printerDialogRunner)
        return m_printerDialogRunner(kind, target, this);
    return runPrinterDialog(kind, target, this, m_store.pageCount());
}

QString PreviewWindow::askFile(QFileDialog &dialog)
{
    dialog.setObjectName(QStringLiteral("FileDialog"));
    StaysAbove::caller(&dialog, this);
    // A runner gets the prepared dialog in place of exec.
    return m_fileDialogRunner ? m_fileDialogRunner(dialog) : runFileDialog(dialog);
}

void PreviewWindow::printerSetup()
{
    askPrinter(PrinterDialog::Setup);
}

void PreviewWindow::print()
{
    // Nothing is asked with no pages, and nothing is printed if the dialog is cancelled.
    if (m_store.pageCount() == 0 || !askPrinter(PrinterDialog::Print))
        return;
    QPrinter &target = printer();
    // The job is named after the store's title, or after the window's caption when the title is
    // empty.
    target.setDocName(m_store.title.isEmpty() ? windowTitle() : m_store.title);
    QString error;
    if (!PagePrinter::print(m_store, target, &error))
        MostraErro(error, this);
}

void PreviewWindow::saveReport()
{
    QFileDialog dialog(this, QStringLiteral("Salvar relatório"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QrpFilter, PdfFilter});
    dialog.setDefaultSuffix(QStringLiteral("qrp"));
    // Choosing a filter switches the suffix added to a typed name. The lambda holds the dialog by
    // reference, which works because the dialog is also the connection's context and ends with it.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        dialog.setDefaultSuffix(filter == PdfFilter ? QStringLiteral("pdf") : QStringLiteral("qrp"));
    });
    QString path = askFile(dialog);
    if (path.isEmpty())
        return;
    // A name without either suffix gets one from the chosen filter: "mes" with the PDF filter
    // becomes "mes.pdf", and "mes.txt" with the report filter becomes "mes.txt.qrp".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("qrp") && suffix != QLatin1String("pdf"))
        path += dialog.selectedNameFilter() == PdfFilter ? QStringLiteral(".pdf") : QStringLiteral(".qrp");
    saveTo(path);
}

bool PreviewWindow::saveTo(const QString &path)
{
    QString error;
    // The format follows the path's suffix only, not the filter.
    const bool saved = isPdf(path) ? PdfExport::write(m_store, path, &error) : QrpFile::save(m_store, path, &error);
    if (!saved)
        MostraErro(error, this);
    return saved;
}

void PreviewWindow::openReport()
{
    QFileDialog dialog(this, QStringLiteral("Abrir relatório"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromUtf8(SavedReportFilter));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QString path = askFile(dialog);
    if (!path.isEmpty())
        openFrom(path);
}

bool PreviewWindow::openFrom(const QString &path)
{
    // Loaded into a local store, so a failed load leaves the shown store and page as they were.
    PageStore loaded;
    QString error;
    if (!QrpFile::load(path, &loaded, &error)) {
        MostraErro(error, this);
        return false;
    }
    setPageStore(loaded);
    return true;
}

void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    // Ctrl turns Page Up and Page Down into jumps to the first and last page.
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_PageUp:
        // Clamped by setCurrentPage, so Page Up on page 1 stays there.
        setCurrentPage(control ? 1 : m_page - 1);
        break;
    case Qt::Key_PageDown:
        setCurrentPage(control ? m_store.pageCount() : m_page + 1);
        break;
    case Qt::Key_Home:
        setCurrentPage(1);
        break;
    case Qt::Key_End:
        setCurrentPage(m_store.pageCount());
        break;
    case Qt::Key_Up:
        // The arrow keys scroll the page here, because the scroll area takes no focus and never
        // sees them.
        m_scroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        m_scroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Left:
        m_scroll->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        m_scroll->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    default:
        // Other keys go to QDialog and are not accepted here.
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The viewport's size changed, so the fitting zooms need a new scale.
    applyZoom();
}

void PreviewWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The viewport's size before the window was shown may differ from its shown size, so the scale
    // is computed again.
    applyZoom();
}

} // namespace Reports
