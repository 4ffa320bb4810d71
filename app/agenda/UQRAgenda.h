#pragma once

#include "reportengine/Report.h"
#include "reports/PrintProcedure.h"

#include <QDate>

#include <memory>

namespace Data {
class Database;
}
class QWidget;
class QueryDataSource;

// The visits of one day in date-and-hour order, printed even when the day has none.
class TFormQRAgenda
{
public:
    TFormQRAgenda(Data::Database &database, const QDate &day);
    ~TFormQRAgenda();

    static QString titleFor(const QDate &day); // "Agenda de visitas do dia: dd/mm/yyyy"

    // Prints through the modal preview; visits that cannot be read are told instead.
    PrintProcedure::PageTotal preview(QWidget *owner);

private:
    std::unique_ptr<QueryDataSource> m_visits;
    Reports::Report m_report;
};
