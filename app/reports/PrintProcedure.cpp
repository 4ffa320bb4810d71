#include "reports/PrintProcedure.h"

#include "kit/RotinasGerais.h"
#include "reportengine/PreviewWindow.h"
#include "reportengine/Report.h"

#include <QApplication>
#include <QPointer>

#include <limits>
#include <utility>

using namespace Kit;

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

bool prepare(Reports::Report &report, Reports::PageStore *pages, QString *error)
{
    const BusyCursor busy;
    Reports::DataSource *rows = report.dataSource();
    if (rows && !rows->open(error))
        return false;
    // prepare() runs the counting pass first when the page labels show the total.
    *pages = report.prepare();
    // Rows that stop coming halfway would print a report that looks whole.
    if (rows && !rows->lastError().isEmpty()) {
        if (error)
            *error = rows->lastError();
        return false;
    }
    if (pages->title.isEmpty())
        pages->title = report.title;
    return true;
}

qint16 pageTotal(const Reports::PageStore &pages)
{
    return static_cast<qint16>(qMin(pages.pageCount(), int(std::numeric_limits<qint16>::max())));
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

PageTotal print(Reports::Report &report, QWidget *owner)
{
    return print([&report](Reports::PageStore *pages, QString *error) { return prepare(report, pages, error); },
                 owner);
}

PageTotal print(const Preparation &prepare, QWidget *owner)
{
    Reports::PageStore pages;
    QString error;
    if (!prepare(&pages, &error)) {
        MostraErro(error, owner);
        return std::nullopt;
    }
    showPreview(pages, owner);
    return pageTotal(pages);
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
