#pragma once

#include "reports/PrintProcedure.h"
#include "reports/ReportFrame.h"
#include "reportengine/Report.h"
#include "reportengine/ReportLabels.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace Data {
class Database;
}
class QueryDataSource;
class QWidget;

// A patient document printed in the report frame: reads the patient row (tbCli) when it is made, builds
// the frame with the pharmacist identity, and walks the patient's rows of one clinical table as its
// detail. The clinical reports are each a small subclass that says the title, the rows and the body.
class FramedDocument
{
public:
    // A column of a report that prints one line per row.
    struct Column
    {
        const char *caption;
        const char *field;
        const char *format;
        qreal left;
        qreal width;
        Qt::Alignment alignment = Qt::AlignLeft;
        bool grows = false; // a memo that grows downwards in its column
    };

    FramedDocument(Data::Database &database, const QVariant &codCliente);
    virtual ~FramedDocument();
    FramedDocument(const FramedDocument &) = delete;
    FramedDocument &operator=(const FramedDocument &) = delete;

    Reports::Report &report() { return m_report; }
    // The patient's field as tbCli holds it; invalid when the patient was not found.
    QVariant patient(const QString &field) const { return m_patient.value(field); }

    // Counts the pages and lays them out; false with the reason when the patient or the rows could not
    // be read (at the start or halfway).
    bool prepare(Reports::PageStore *pages, QString *error);
    // prepare() and the modal preview, giving back the page total; a failure is told instead.
    PrintProcedure::PageTotal print(QWidget *owner);

    // The date and the values of every row printed by the last pass, for the charts.
    struct ChartRows
    {
        QStringList labels;
        QList<QList<double>> values; // one list per value field
    };
    const ChartRows &chartRows() const { return m_chart; }

protected:
    // Work just before the pages are laid out (loading a text file, say); false with the whole sentence
    // to show in *error stops the print.
    virtual bool beforeLayout(QString *error);

    ReportFrame::Bands buildFrame(const QString &title,
                                  ReportFrame::CodeCaption codeCaption = ReportFrame::CodeCaption::Prontuario,
                                  Qt::Alignment titleAlignment = Qt::AlignHCenter);
    // The patient's rows of `table` where `patientField` holds the patient's code, in `order` (rows that
    // tie keep the order in which they were entered).
    QueryDataSource &useRows(const QString &table, const QString &patientField, const QStringList &order);
    // Adds, to every row, the first professional of Medicos whose (Numero, UFTipo) are the row's
    // (crmField, ufField), under the names "Prof" + the professional's field.
    void lookUpProfessional(const QString &crmField, const QString &ufField);
    // One line per row under column captions repeated on each page.
    Reports::Band &addColumns(const QList<Column> &columns, bool ruleBelowCaptions);
    // A detail band printed once per row; it also records the chart values when asked to.
    Reports::Band &addDetail(qreal heightMm);
    // A body band printed once: the patient row is the report's data.
    Reports::Band &addOnce(qreal heightMm);
    // The patient row's memo as the whole body, printed once.
    void addPatientBody(const QString &field);
    // The charts read `dateField` and `valueFields` of every row printed.
    void collectChartRows(const QString &dateField, const QStringList &valueFields);
    // The professional's block (name, document line, speciality, address, telephones, e-mail) from
    // `top` in `band`; returns the height it takes.
    qreal addProfessionalBlock(Reports::Band &band, qreal top);

    // The covers' page: no frame of the documents, 20 mm on the left and a thick border around the
    // printable area; returns the one band that fills it.
    Reports::Band &buildCover();

    qreal pageWidth() const { return m_report.page.printableMm().width(); }
    Data::Database &database() { return m_database; }

private:
    Data::Database &m_database;
    QVariant m_codCliente;
    Reports::Report m_report;
    QVariantMap m_patient;
    QString m_error;
    std::unique_ptr<QueryDataSource> m_rows;
    std::unique_ptr<Reports::ListDataSource> m_patientRow;
    QString m_chartDate;
    QStringList m_chartFields;
    ChartRows m_chart;
};

// Texts and places shared by the bodies of the framed documents.
namespace DocumentText {
using Reports::style;
Reports::Label &label(Reports::Band &band, const QRectF &geometry, const QString &text,
                      const Reports::TextStyle &textStyle = style(8, false));
Reports::DataText &field(Reports::Band &band, const QRectF &geometry, const QString &field,
                         const Reports::TextStyle &textStyle = style(8, true), const QString &format = {});
Reports::ComputedText &computed(Reports::Band &band, const QRectF &geometry,
                                std::function<QString(const Reports::DataSource &row)> text,
                                const Reports::TextStyle &textStyle = style(8, true));
// A caption in plain type and the row's field in bold after it, on one line; returns the line's height.
qreal captionAndField(Reports::Band &band, qreal left, qreal top, qreal captionWidth, qreal valueWidth,
                      const QString &caption, const QString &field, const QString &format = {});
// A grey band across the block with its heading in 10-point bold (diseases, medicines).
void greyHeading(Reports::Band &band, qreal width, const QString &field);
// A row's field as printed ("" for no value).
QString text(const Reports::DataSource &row, const QString &field);
}
