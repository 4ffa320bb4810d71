#pragma once

#include "reportengine/PageStore.h"

#include <QString>

namespace Reports {

// A report as a PDF file: one PDF page per report page, of the page's own size, drawn as vectors with
// its texts kept as text (so they can be searched and copied).
namespace PdfExport {

// Written to a temporary name and renamed into place; false with *error set on failure.
bool write(const PageStore &store, const QString &path, QString *error);

} // namespace PdfExport

} // namespace Reports
