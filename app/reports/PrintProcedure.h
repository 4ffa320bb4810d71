#pragma once

#include "reportengine/PageStore.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QWidget;

namespace Reports {
class PreviewWindow;
class Report;
}

// How a window prints a report: open its rows, count the pages, lay them out, check that the rows came
// to their end, and show the pages in the preview, modally, until the pharmacist closes it. The page
// total comes back to the window, which keeps it (TotalPaginas) for the report it printed last.
namespace PrintProcedure {

// The page total of a printed report; empty when nothing could be printed.
using PageTotal = std::optional<qint16>;

// Opens the report's rows, counts the pages and lays them out. False with the rows' reason when they
// cannot be read at the start or stop halfway.
bool prepare(Reports::Report &report, Reports::PageStore *pages, QString *error);
// The page total of prepared pages, as the windows keep it (16 bits).
qint16 pageTotal(const Reports::PageStore &pages);
// Shows prepared pages in a modal preview owned by `owner`.
void showPreview(const Reports::PageStore &pages, QWidget *owner);
// prepare() then showPreview(); a failure is told instead, nothing is shown and no total comes back.
PageTotal print(Reports::Report &report, QWidget *owner);
// The same with a report's own preparation (one that does more than prepare() above).
using Preparation = std::function<bool(Reports::PageStore *pages, QString *error)>;
PageTotal print(const Preparation &prepare, QWidget *owner);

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
