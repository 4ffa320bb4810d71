#pragma once

#include "reportengine/Report.h"
#include "reportengine/ReportLabels.h"

#include <QString>

// The parts that the purchase reports share: A4 portrait, a page header with the system's name, the
// page number, the moment of printing and the report's title, and columns of report texts.
namespace PurchaseReportLayout {

struct Column
{
    const char *caption;
    const char *field;
    const char *format;
    qreal left;
    qreal width;
};

using Reports::addLabel;
using Reports::style;

// Sets the page and adds the page header; the title label is named "Titulo".
void setUp(Reports::Report &report, const QString &title);
// The column titles on `titles` (from `top` down) and the column texts on `detail`.
void addColumns(Reports::Band &titles, qreal top, Reports::Band &detail, const QList<Column> &columns);

} // namespace PurchaseReportLayout
