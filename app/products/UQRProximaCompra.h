#pragma once

#include "reportengine/Report.h"
#include "reports/PrintProcedure.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace Data {
class Database;
}
class QWidget;

// The next-purchase report of one day: the purchases due that day grouped by patient, each group with
// the patient's code, name and telephones over its purchases. No totals.
class TQRProximaCompra
{
public:
    TQRProximaCompra(Data::Database &database, const QDate &dia);
    ~TQRProximaCompra();

    Reports::Report &report() { return m_report; }
    // Runs the selection of the day again, then prints through the modal preview; a selection that
    // cannot be read is told instead.
    PrintProcedure::PageTotal preview(QWidget *owner);
    // Runs the selection only (the preview does it itself); false with the reason.
    bool select(QString *error);

private:
    class Rows;

    Data::Database &m_database;
    QDate m_dia;
    std::unique_ptr<Rows> m_rows;
    Reports::Report m_report;
};
