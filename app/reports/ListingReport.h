#pragma once

#include "reportengine/Report.h"

#include <QList>
#include <QString>

#include <functional>

// The layout that the listings share (A4 portrait, Arial): a page header ruled above and below with the
// system title, the list's title `Titulo`, the page number and the printing date and time; a column
// header ruled below; one line per row; and a summary ruled above with the number of rows listed.
namespace ListingReport {

struct Column
{
    QString caption;
    QString field;
    QString format; // see Reports::formatValue
    qreal left = 0; // mm from the left margin
    qreal width = 0;
    bool centred = false;
};

struct Sizes
{
    qreal systemTitle = 16; // points
    qreal title = 10;
    bool boldTitle = false;
};

// The page (A4 portrait, the listings' margins) and its header ruled above and below: the system title,
// the title label `Titulo` (returned), the page number and the printing date and time.
Reports::Label &addPageHeader(Reports::Report &report, const QString &title, Sizes sizes = {});

// Sets the page up and adds the header, column header and detail bands; returns the title label so
// that a window can set it when it prints.
Reports::Label &build(Reports::Report &report, const QString &title, const QList<Column> &columns,
                      Sizes sizes = {});

// "Total de pacientes listados: " and the number of rows, at least five digits ("00037").
QString resumo(int rows);
// The summary band: `Resumo` with the rows that the pass printed.
void addTotal(Reports::Report &report, std::function<int()> rowsPrinted);

} // namespace ListingReport
