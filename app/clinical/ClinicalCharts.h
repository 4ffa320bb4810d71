#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class QChartView;
class QWidget;
namespace Data {
class TableCursor;
}

// The follow-up charts of the anamnesis windows: one value of a clinical table against the rows' dates.
// Each drawing starts afresh from the table's rows, so a chart always shows what the table holds.
namespace ClinicalCharts {

struct Point
{
    QDate date;
    double value = 0;
};

// The cursor's visible rows (without moving it) that have a date and a value; by date when asked, else in
// the rows' order.
QList<Point> points(const Data::TableCursor &cursor, const QString &dateField, const QString &valueField, bool byDate);

struct Line
{
    QString name;
    QColor color;
    qreal width = 2;
    bool markers = false;
    QList<Point> points;
};

struct ValueAxis
{
    QString title;
    std::optional<double> min; // none: automatic
    std::optional<double> max;
    int tickCount = 0; // 0: automatic
};

// A light band behind the lines between two values (a normal or ideal range).
struct Band
{
    double low = 0;
    double high = 0;
    QColor color;
};

// An empty chart view without legend, named `objectName`.
QChartView *createView(const QString &objectName, const QString &title, QWidget *parent);
void drawLines(QChartView *view, const QList<Line> &lines, const ValueAxis &axis,
               const std::optional<Band> &band = std::nullopt);
// One bar per point, each in its own colour with a gradient, labelled with its date.
void drawBars(QChartView *view, const QList<Point> &points);

} // namespace ClinicalCharts
