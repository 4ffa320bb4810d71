/*
 * Turns the rows of a table cursor into dated points and draws them into Qt Charts views, either
 * as line series over a date axis or as one coloured bar per point. points() reads the rows and
 * createView() makes an empty chart. Each drawLines() or drawBars() call first strips the chart of
 * its series and axes and then rebuilds both, so repeated draws on one view do not pile up.
 */
#include "clinical/ClinicalCharts.h"

#include "data/TableCursor.h"
#include "kit/RotinasGerais.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPen>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

using namespace Kit;
using namespace Data;

namespace ClinicalCharts {

namespace {

qint64 msecs(const QDate &date)
{
    // QDateTimeAxis works in milliseconds since the epoch; taking local midnight gives all points
    // of one day the same x.
    return date.startOfDay().toMSecsSinceEpoch();
}

void clearChart(QChart *chart)
{
    // Series go first, and the chart deletes them itself, so no series is still attached to an
    // axis when that axis is deleted below.
    chart->removeAllSeries();
    const QList<QAbstractAxis *> axes = chart->axes();
    for (QAbstractAxis *axis : axes) {
        chart->removeAxis(axis);
        // removeAxis only gives up ownership, so the axis is deleted here; otherwise every redraw
        // would leave another axis behind.
        delete axis;
    }
}

// The range covers every point of every line.
QDateTimeAxis *dateAxis(const QList<Line> &lines)
{
    QDate first;
    QDate last;
    for (const Line &line : lines) {
        for (const Point &point : line.points) {
            if (!first.isValid() || point.date < first)
                first = point.date;
            if (!last.isValid() || point.date > last)
                last = point.date;
        }
    }
    // With no points at all the axis covers today, and then it is widened like any single day,
    // from yesterday to tomorrow.
    if (!first.isValid())
        first = last = QDate::currentDate();
    // A single day would give the axis no width; a day on each side keeps the points inside it.
    if (first == last) {
        first = first.addDays(-1);
        last = last.addDays(1);
    }
    auto axis = new QDateTimeAxis;
    axis->setFormat(QStringLiteral("dd/MM/yyyy"));
    axis->setRange(first.startOfDay(), last.startOfDay());
    // The tick count is the number of days in the range, clamped to 2..6. A padded single day (3
    // days) gets 3 ticks and a month-long range gets 6.
    axis->setTickCount(std::min<qsizetype>(6, std::max<qsizetype>(2, first.daysTo(last) + 1)));
    return axis;
}

} // namespace

QList<Point> points(const TableCursor &cursor, const QString &dateField, const QString &valueField, bool byDate)
{
    QList<Point> result;
    // A closed cursor gives no points, and the chart is then drawn empty.
    if (!cursor.isOpen())
        return result;
    const int rows = cursor.recordCount();
    for (int row = 0; row < rows; ++row) {
        // Rows are read by index, so the cursor's current row is left where it was.
        const QVariantList values = cursor.valuesAt(row, {dateField, valueField});
        // Rows without a valid date or with a null value are skipped, so blank measurements leave
        // no gap at zero.
        if (values.size() < 2 || !values.at(0).toDate().isValid() || values.at(1).isNull())
            continue;
        result.append({values.at(0).toDate(), values.at(1).toDouble()});
    }
    if (byDate)
        std::stable_sort(result.begin(), result.end(), [](const Point &a, const Point &b) { return a.date < b.date; });
    return result;
}

QChartView *createView(const QString &objectName, const QString &title, QWidget *parent)
{
    auto chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    // The view takes ownership of the chart, and the view itself belongs to parent.
    auto view = new QChartView(chart, parent);
    view->setObjectName(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(240, 180);
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}

void drawLines(QChartView *view, const QList<Line> &lines, const ValueAxis &axis, const std::optional<Band> &band)
{
    QChart *chart = view->chart();
    clearChart(chart);
    QDateTimeAxis *xAxis = dateAxis(lines);
    auto yAxis = new QValueAxis;
    yAxis->setTitleText(axis.title);
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);

    double low = 0;
    double high = 0;
    bool any = false;
    // Tracks the smallest and largest y over the band and all points. The first value sets both
    // ends, so the starting zeros never count.
    auto widen = [&](double value) {
        low = any ? std::min(low, value) : value;
        high = any ? std::max(high, value) : value;
        any = true;
    };
    if (band) {
        auto lower = new QLineSeries;
        auto upper = new QLineSeries;
        // The band runs between the two ends of the padded date axis, so it always spans the whole
        // chart width.
        for (qint64 x : {msecs(xAxis->min().date()), msecs(xAxis->max().date())}) {
            lower->append(x, band->low);
            upper->append(x, band->high);
        }
        // The area fills between the upper and lower lines. It is added before the lines so that
        // they are drawn over it.
        auto area = new QAreaSeries(upper, lower);
        area->setObjectName(QStringLiteral("Faixa"));
        area->setColor(band->color);
        area->setBorderColor(band->color);
        chart->addSeries(area);
        area->attachAxis(xAxis);
        area->attachAxis(yAxis);
        // The band's limits take part in the automatic range, so the band is never cut off.
        widen(band->low);
        widen(band->high);
    }
    for (const Line &line : lines) {
        auto series = new QLineSeries;
        series->setName(line.name);
        QPen pen(line.color);
        pen.setWidthF(line.width);
        series->setPen(pen);
        series->setPointsVisible(line.markers);
        series->setMarkerSize(7);
        for (const Point &point : line.points) {
            series->append(msecs(point.date), point.value);
            widen(point.value);
        }
        chart->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    // With nothing to show, low stays 0, high becomes 1 and the margin is 1, so the axis runs from
    // -1 to 2.
    if (!any)
        high = 1;
    // The margin is 10% of the span: values 60..80 give 58..82. Equal values get a margin of 1, so
    // 70 alone gives 69..71.
    const double margin = any && high > low ? (high - low) * 0.1 : 1;
    // A fixed end replaces only its own side. min 0 with values 20..30 gives 0..31.
    yAxis->setRange(axis.min.value_or(low - margin), axis.max.value_or(high + margin));
    if (axis.tickCount > 0)
        yAxis->setTickCount(axis.tickCount);
}

void drawBars(QChartView *view, const QList<Point> &points)
{
    QChart *chart = view->chart();
    clearChart(chart);
    auto series = new QStackedBarSeries;
    QStringList categories;
    double high = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        // Categories must differ: a second measurement of one day is told apart by its number.
        const QString day = points.at(i).date.toString(QLatin1String(FormatoData));
        QString category = day;
        // Two points on the same day get the date text and then the same text followed by " (2)";
        // a third one gets " (3)".
        for (int n = 2; categories.contains(category); ++n)
            category = QStringLiteral("%1 (%2)").arg(day).arg(n);
        categories << category;
        high = std::max(high, points.at(i).value);
    }
    // One set per bar, with its value only in its own category: each bar gets a colour of its own.
    for (qsizetype i = 0; i < points.size(); ++i) {
        auto set = new QBarSet(categories.at(i));
        for (qsizetype j = 0; j < points.size(); ++j)
            set->append(i == j ? points.at(i).value : 0.0);
        // The hue steps 67 degrees per bar and wraps at 360: bar 1 has hue 67, bar 5 has 335 and
        // bar 6 has 42.
        const QColor color = QColor::fromHsv(int((i * 67) % 360), 170, 230);
        QLinearGradient gradient(0, 0, 1, 0);
        // In bounding-box mode, 0..1 spans each bar's own width, so every bar shades from light on
        // the left to dark on the right.
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
        gradient.setColorAt(0, color.lighter(150));
        gradient.setColorAt(1, color.darker(140));
        set->setBrush(gradient);
        set->setBorderColor(color.darker(160));
        series->append(set);
    }
    series->setBarWidth(0.7);
    chart->addSeries(series);
    auto xAxis = new QBarCategoryAxis;
    xAxis->append(categories);
    auto yAxis = new QValueAxis;
    // The axis leaves 10% headroom over the tallest bar; with no positive value it runs from 0 to
    // 1.
    yAxis->setRange(0, high > 0 ? high * 1.1 : 1);
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
}

} // namespace ClinicalCharts
