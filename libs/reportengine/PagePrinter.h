#pragma once

#include "reportengine/PageStore.h"

#include <QString>

class QPagedPaintDevice;
class QPrinter;

namespace Reports {

// Draws a page store on paper: each page on a sheet of its own size, as vectors.
namespace PagePrinter {

// Prints the pages in the printer's page range (all of them without one); false with *error set when
// the printer cannot be used.
bool print(const PageStore &store, QPrinter &printer, QString *error);

// Paints the pages one per sheet on any paged device (printer or PDF writer) that no painter is open on.
bool paint(const QList<Page> &pages, QPagedPaintDevice &device, QString *error);

} // namespace PagePrinter

} // namespace Reports
