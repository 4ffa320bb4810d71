#pragma once

#include "reportengine/PageStore.h"

#include <QtGlobal>

#include <functional>

class QWidget;

namespace Reports {
class PreviewWindow;
class Report;
}

// How a window prints a report: count the pages into the caller's TotalPaginas, lay them out, and show
// them in the preview, modally, until the pharmacist closes it.
namespace PrintProcedure {

// Counts the pages and lays them out; the count is kept in TotalPaginas before anything is shown.
Reports::PageStore prepare(Reports::Report &report, qint16 &TotalPaginas);
// Shows prepared pages in a modal preview owned by `owner`.
void showPreview(const Reports::PageStore &pages, QWidget *owner);
// prepare() then showPreview().
void print(Reports::Report &report, qint16 &TotalPaginas, QWidget *owner);

// Shows the preview modally; the default runs its exec().
using ModalShow = std::function<void(Reports::PreviewWindow &preview)>;

// While alive, previews are shown through `show` instead (tests look at the preview and return).
class ScopedModalShow
{
public:
    explicit ScopedModalShow(ModalShow show);
    ~ScopedModalShow();
    ScopedModalShow(const ScopedModalShow &) = delete;
    ScopedModalShow &operator=(const ScopedModalShow &) = delete;

private:
    ModalShow m_previous;
};

} // namespace PrintProcedure
