#pragma once

#include "reportengine/Report.h"
#include "reports/ListingReport.h"
#include "reports/PrintProcedure.h"

#include <memory>

class PatientListing;
class QWidget;
class QueryDataSource;

// A list of the patients a listing window selected last: the shared listing layout with the given
// title and columns and the number of patients listed. Printed even when nothing is selected.
class PatientListReport
{
public:
    PatientListReport(const PatientListing &listing, const QString &title, const QList<ListingReport::Column> &columns);
    virtual ~PatientListReport();

    // Prints through the modal preview; rows that cannot be read are told instead.
    PrintProcedure::PageTotal preview(QWidget *owner);

private:
    std::unique_ptr<QueryDataSource> m_rows;
    Reports::Report m_report;
};

// Address labels, three across, of the patients a listing window selected last; no page without rows.
class PatientLabels
{
public:
    PatientLabels(const PatientListing &listing, const QString &title);
    virtual ~PatientLabels();

    PrintProcedure::PageTotal preview(QWidget *owner);

private:
    std::unique_ptr<QueryDataSource> m_rows;
    Reports::Report m_report;
};
