#include "reports/PatientReports.h"

#include "reports/LabelSheet.h"
#include "reports/PatientListing.h"
#include "reports/QueryDataSource.h"

PatientListReport::PatientListReport(const PatientListing &listing, const QString &title,
                                     const QList<ListingReport::Column> &columns)
    : m_rows(listing.rows())
{
    QStringList fields;
    for (const ListingReport::Column &column : columns)
        fields.append(column.field);
    m_rows->setFields(fields);
    ListingReport::build(m_report, title, columns);
    ListingReport::addTotal(m_report, [rows = m_rows.get()] { return rows->rowsRead(); });
}

PatientListReport::~PatientListReport() = default;

void PatientListReport::preview(QWidget *owner, qint16 &TotalPaginas)
{
    ListingReport::print(m_report, *m_rows, TotalPaginas, owner);
}

PatientLabels::PatientLabels(const PatientListing &listing, const QString &title)
    : m_rows(listing.rows())
{
    m_report.title = title;
    LabelSheet::build(m_report, [](const Reports::DataSource &row) {
        return LabelSheet::addressOf(row, QStringLiteral("UF")).text();
    });
}

PatientLabels::~PatientLabels() = default;

void PatientLabels::preview(QWidget *owner, qint16 &TotalPaginas)
{
    ListingReport::print(m_report, *m_rows, TotalPaginas, owner);
}
