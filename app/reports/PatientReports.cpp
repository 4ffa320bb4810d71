/*
 * Each report takes its own QueryDataSource from the listing when it is constructed, so it
 * reflects the selection as it stood then. The report gets a raw pointer to those rows. m_rows is
 * declared before m_report, so the report is destroyed before the rows it points to.
 */
#include "reports/PatientReports.h"

#include "reports/LabelSheet.h"
#include "reports/PatientListing.h"
#include "reports/PrintProcedure.h"
#include "reports/QueryDataSource.h"

PatientListReport::PatientListReport(const PatientListing &listing, const QString &title,
                                     const QList<ListingReport::Column> &columns)
    : m_rows(listing.rows())
{
    QStringList fields;
    for (const ListingReport::Column &column : columns)
        fields.append(column.field);
    // Only the listed columns are read from each Clientes row.
    m_rows->setFields(fields);
    ListingReport::build(m_report, title, columns);
    // The raw pointer is read when the summary renders. After the printing pass, rowsRead() equals
    // the rows printed.
    ListingReport::addTotal(m_report, [rows = m_rows.get()] { return rows->rowsRead(); });
    m_report.setDataSource(m_rows.get());
}

PatientListReport::~PatientListReport() = default;

PrintProcedure::PageTotal PatientListReport::preview(QWidget *owner)
{
    return PrintProcedure::print(m_report, owner);
}

PatientLabels::PatientLabels(const PatientListing &listing, const QString &title)
    : m_rows(listing.rows())
{
    m_report.title = title;
    LabelSheet::build(m_report, [](const Reports::DataSource &row) {
        // These rows come straight from Clientes, where the patient's state field is UF.
        return LabelSheet::addressOf(row, QStringLiteral("UF")).text();
    });
    m_report.setDataSource(m_rows.get());
}

PatientLabels::~PatientLabels() = default;

PrintProcedure::PageTotal PatientLabels::preview(QWidget *owner)
{
    return PrintProcedure::print(m_report, owner);
}
