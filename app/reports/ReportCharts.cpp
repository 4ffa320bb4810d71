/*
 * Builds the clinical summary charts as new, unparented QChart objects that the caller takes over.
 * Both kinds start from newChart's common title, font and margins. Each then adds a category axis
 * of row labels along the bottom and a value axis from 0 on the left, both before any series, and
 * attaches every series to both axes. Labels pass through distinctLabels and then get trailing
 * no-break spaces. Lines pair each series with a scatter series for its markers, while bars stack
 * one single-valued set per row so that each bar gets its own colour.
 */
#include "reports/ReportCharts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLinearGradient>
#include <QScatterSeries>
#include <QSet>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>

namespace ReportCharts {

namespace {

// The page draws a chart's texts at a finer resolution than the chart measured them at, where they come
// out a little wider than the boxes the chart clips them to: trailing blanks keep the last letters
// (no-break spaces, which the chart's rich-text items keep).
QString roomy(const QString &text)
{
    // Two no-break spaces, so a 10-letter label becomes 12 characters wide.
    return text + QString(2, QChar::Nbsp);
}

QFont chartFont(qreal pointSize, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(roomy(title));
    chart->setTitleFont(chartFont(9, true));
    chart->setBackgroundVisible(false);
    chart->setDropShadowEnabled(false);
    chart->setMargins(QMargins(2, 2, 2, 2));
    // Hidden here for both kinds of chart; only lines() turns it back on.
    chart->legend()->setVisible(false);
    return chart;
}

QBarCategoryAxis *dateAxis(QChart *chart, const QStringList &labels)
{
    auto *axis = new QBarCategoryAxis;
    QStringList roomyLabels;
    // Labels are made distinct before padding, so two rows with the same date stay two categories.
    // The angle test below counts the raw labels, so seven or more labels turn upright.
    for (const QString &label : distinctLabels(labels))
        roomyLabels.append(roomy(label));
    axis->append(roomyLabels);
    axis->setLabelsFont(chartFont(6, false));
    // Many dates side by side would run into each other.
    if (labels.size() > 6)
        axis->setLabelsAngle(-90);
    axis->setGridLineVisible(false);
    chart->addAxis(axis, Qt::AlignBottom);
    return axis;
}

QValueAxis *valueAxis(QChart *chart, double highest)
{
    auto *axis = new QValueAxis;
    axis->setLabelsFont(chartFont(6, false));
    axis->setLabelFormat(QStringLiteral("%g"));
    // Ten percent headroom above the top value: 20 gives 0 to 22 before rounding, and a top of 0
    // or less gives 0 to 10. The nice-number rounding may shift the lower end, so the minimum is
    // set back to 0 afterwards.
    axis->setRange(0, highest > 0 ? highest * 1.1 : 10);
    axis->applyNiceNumbers();
    axis->setMin(0);
    chart->addAxis(axis, Qt::AlignLeft);
    return axis;
}

double highestOf(const QList<double> &values, double highest)
{
    // Starts from the passed maximum, so lines() can carry it across series. Because bars() passes
    // 0, negative values never pull the top below 0.
    for (double value : values)
        highest = std::max(highest, value);
    return highest;
}

// Colours of the bars, one after the other.
const QList<QColor> &barColours()
{
    // Eight colours; bars() picks one by row modulo eight, so the ninth bar repeats the first
    // colour.
    static const QList<QColor> colours = {QColor(220, 50, 47),  QColor(38, 139, 210), QColor(133, 153, 0),
                                          QColor(211, 54, 130), QColor(181, 137, 0),  QColor(42, 161, 152),
                                          QColor(108, 113, 196), QColor(203, 75, 22)};
    return colours;
}

}

QStringList distinctLabels(const QStringList &labels)
{
    QStringList result;
    QSet<QString> used;
    // Each repeat of a text gets one more zero-width space than the last form taken. Three "01/02"
    // labels give it bare, then with one space, then with two. The loop also skips any form that
    // is already in the input.
    for (const QString &label : labels) {
        QString distinct = label;
        while (used.contains(distinct))
            distinct += QChar(0x200B);
        used.insert(distinct);
        result.append(distinct);
    }
    return result;
}

QChart *lines(const QString &title, const QStringList &labels, const QList<LineSeries> &series, bool legend)
{
    QChart *chart = newChart(title);
    QBarCategoryAxis *xAxis = dateAxis(chart, labels);
    // The top value across all series is taken before the value axis is made, so every line fits
    // one shared scale.
    double highest = 0;
    for (const LineSeries &line : series)
        highest = highestOf(line.values, highest);
    QValueAxis *yAxis = valueAxis(chart, highest);
    for (const LineSeries &line : series) {
        auto *path = new QLineSeries;
        path->setName(roomy(line.name));
        QPen pen(line.color);
        pen.setWidthF(line.width);
        path->setPen(pen);
        // Markers are a second series over the same points, with the line's name and colour.
        auto *markers = new QScatterSeries;
        markers->setName(roomy(line.name));
        markers->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        markers->setMarkerSize(6);
        markers->setColor(line.color);
        markers->setBorderColor(line.color);
        for (qsizetype i = 0; i < line.values.size(); ++i) {
            // x is the row index, so the third value sits at x = 2, on the third category.
            path->append(double(i), line.values.at(i));
            markers->append(double(i), line.values.at(i));
        }
        // Each series goes into the chart before it is attached to the axes, which the axis
        // helpers have already added.
        for (QAbstractSeries *added : {static_cast<QAbstractSeries *>(path), static_cast<QAbstractSeries *>(markers)}) {
            chart->addSeries(added);
            added->attachAxis(xAxis);
            added->attachAxis(yAxis);
        }
    }
    if (legend) {
        chart->legend()->setVisible(true);
        chart->legend()->setAlignment(Qt::AlignBottom);
        chart->legend()->setFont(chartFont(7, false));
        // One entry per line: the markers share the line's name and colour.
        for (QLegendMarker *marker : chart->legend()->markers())
            if (qobject_cast<QScatterSeries *>(marker->series()))
                marker->setVisible(false);
    }
    return chart;
}

QChart *bars(const QString &title, const QStringList &labels, const QList<double> &values)
{
    QChart *chart = newChart(title);
    QBarCategoryAxis *xAxis = dateAxis(chart, labels);
    QValueAxis *yAxis = valueAxis(chart, highestOf(values, 0));
    // A set per row, each holding only its own row's value, so every bar has its own colour.
    auto *series = new QStackedBarSeries;
    series->setBarWidth(0.6);
    // Values [3, 5] give set 0 = [3, 0] and set 1 = [0, 5], so n rows make n sets of n values.
    // Stacked, each category shows one bar in its set's colour.
    for (qsizetype row = 0; row < values.size(); ++row) {
        // Named by the raw label; the legend stays hidden, so the name is never drawn.
        auto *set = new QBarSet(labels.at(row));
        for (qsizetype column = 0; column < values.size(); ++column)
            set->append(column == row ? values.at(row) : 0.0);
        const QColor colour = barColours().at(row % barColours().size());
        QLinearGradient gradient(0, 0, 1, 0);
        // The gradient is relative to each bar's own box, so every bar runs from lighter(150) at
        // its left edge to darker(120) at its right.
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
        gradient.setColorAt(0, colour.lighter(150));
        gradient.setColorAt(1, colour.darker(120));
        set->setBrush(gradient);
        set->setPen(QPen(colour.darker(140), 0.5));
        series->append(set);
    }
    chart->addSeries(series);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
    return chart;
}

} // namespace ReportCharts
