#pragma once

#include "reportengine/PageStore.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace Reports {
class PreviewWindow;
class Report;
}

// How a window prints a report: open its rows, count the pages into the caller's TotalPaginas, lay
// them out, check that the rows came to their end, and show the pages in the preview, modally, until
// the pharmacist closes it.
namespace PrintProcedure {

// Opens the report's rows, counts the pages (kept in TotalPaginas before anything is shown) and lays
// them out. False with the rows' reason when they cannot be read at the start or stop halfway.
bool prepare(Reports::Report &report, Reports::PageStore *pages, qint16 &TotalPaginas, QString *error);
// Shows prepared pages in a modal preview owned by `owner`.
void showPreview(const Reports::PageStore &pages, QWidget *owner);
// prepare() then showPreview(); a failure is told instead and nothing is shown.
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
