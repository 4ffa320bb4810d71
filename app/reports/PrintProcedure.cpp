#include "reports/PrintProcedure.h"

#include "reportengine/PreviewWindow.h"
#include "reportengine/Report.h"

#include <QApplication>
#include <QPointer>

#include <limits>
#include <utility>

namespace PrintProcedure {

namespace {

ModalShow &modalShow()
{
    static ModalShow show;
    return show;
}

class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}

Reports::PageStore prepare(Reports::Report &report, qint16 &TotalPaginas)
{
    const BusyCursor busy;
    // prepare() runs the counting pass first, for the page labels; its pages are the count.
    Reports::PageStore pages = report.prepare();
    TotalPaginas = static_cast<qint16>(qMin(pages.pageCount(), int(std::numeric_limits<qint16>::max())));
    if (pages.title.isEmpty())
        pages.title = report.title;
    return pages;
}

void showPreview(const Reports::PageStore &pages, QWidget *owner)
{
    // Held by a guard: the owner may go while the preview runs, taking its children with it.
    QPointer<Reports::PreviewWindow> preview = new Reports::PreviewWindow(owner);
    preview->setPageStore(pages);
    preview->setProgress(100);
    if (modalShow())
        modalShow()(*preview);
    else
        preview->exec();
    delete preview.data();
}

void print(Reports::Report &report, qint16 &TotalPaginas, QWidget *owner)
{
    showPreview(prepare(report, TotalPaginas), owner);
}

ScopedModalShow::ScopedModalShow(ModalShow show)
    : m_previous(std::exchange(modalShow(), std::move(show)))
{
}

ScopedModalShow::~ScopedModalShow()
{
    modalShow() = std::move(m_previous);
}

} // namespace PrintProcedure
