#pragma once

#include "reportengine/PageStore.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

class QButtonGroup;
class QFileDialog;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace Reports {

class PageView;

// The print preview: shows a page store page by page at three zooms, prints it, saves it as a *.qrp file
// or a PDF, and loads another saved report in its place. Both programs show their reports through it.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Zoom { WholePage, RealSize, PageWidth };
    enum class PrinterDialog { Setup, Print };

    // Runs a prepared file dialog and returns the chosen file, or an empty text when cancelled.
    using FileDialogRunner = std::function<QString(QFileDialog &dialog)>;
    // Runs the printer dialog of that kind for the printer; false when cancelled.
    using PrinterDialogRunner = std::function<bool(PrinterDialog kind, QPrinter &printer, QWidget *parent)>;

    static constexpr auto DefaultCaption = "Visualizador de relatórios";
    // The open dialogs' filter: shown as "Relatórios salvos (*.QRP)", it lists .qrp files in any case.
    static constexpr auto SavedReportFilter = "Relatórios salvos (*.QRP) (*.qrp *.QRP)";

    explicit PreviewWindow(QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // Shows page 1 of the store; the caption becomes the store's title, or the default caption.
    void setPageStore(const PageStore &store);
    const PageStore &pageStore() const { return m_store; }

    // The first status panel: the preparation progress, "N%".
    void setProgress(int percent);
    // 1-based; 0 while the store is empty.
    int currentPage() const { return m_page; }
    void setCurrentPage(int page);

    Zoom zoom() const { return m_zoom; }
    void setZoom(Zoom zoom);

    // A caption that stays whatever the reports shown are titled (the viewer program's own).
    void setFixedCaption(const QString &caption);
    void setCloseHint(const QString &hint);
    // What the two status panels read before there is anything to report.
    void setStatusPlaceholders(const QString &progress, const QString &pages);

    // Dialogs are replaceable so that the window can be driven without blocking on them.
    void setFileDialogRunner(FileDialogRunner runner);
    void setPrinterDialogRunner(PrinterDialogRunner runner);

    // Writes the pages as a saved report, or as a PDF when the name ends in ".pdf". Failures are shown.
    bool saveTo(const QString &path);
    // Loads a saved report in place of the pages shown; a refused file is shown with the loader's reason.
    bool openFrom(const QString &path);

    QPrinter &printer();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QToolButton *addButton(const char *name, const QString &caption, const QString &hint);
    void buildToolBar();
    void updateCaption();
    void updatePagePanel();
    void updateNavigation();
    void applyZoom();
    bool askPrinter(PrinterDialog kind);
    QString askFile(QFileDialog &dialog);

    void printerSetup();
    void print();
    void saveReport();
    void openReport();

    PageStore m_store;
    int m_page = 0;
    Zoom m_zoom = Zoom::PageWidth;
    QString m_fixedCaption;
    QString m_pagesPlaceholder;

    PageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QToolBar *m_toolBar = nullptr;
    QButtonGroup *m_zoomGroup = nullptr;
    QList<QToolButton *> m_navigation;
    QToolButton *m_fechar = nullptr;
    QList<QToolButton *> m_needPages;
    QLabel *m_progressPanel = nullptr;
    QLabel *m_pagePanel = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    FileDialogRunner m_fileDialogRunner;
    PrinterDialogRunner m_printerDialogRunner;
};

} // namespace Reports
