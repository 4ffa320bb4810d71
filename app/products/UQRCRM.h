#pragma once

#include "reportengine/Report.h"
#include "reports/PrintProcedure.h"
#include "reports/QueryDataSource.h"

#include <QString>

namespace Data {
class Database;
}
class QWidget;

// "Compras de: " and the patient's name: every purchase of one patient, in purchase-date order.
class TFormQRCRM
{
public:
    TFormQRCRM(Data::Database &database, qint64 codCliente, const QString &cliente);

    Reports::Report &report() { return m_report; }
    // Prints through the modal preview; purchases that cannot be read are told instead.
    PrintProcedure::PageTotal preview(QWidget *owner);

private:
    QueryDataSource m_rows;
    Reports::Report m_report;
};
