#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QChart;

// The summary charts of the clinical documents: one point per row, in the order of the rows, labelled
// with the row's date; the value axis starts at 0 and its top follows the values.
namespace ReportCharts {

struct LineSeries
{
    QString name;
    QColor color;
    qreal width = 1;
    QList<double> values;
};

// Lines with circular markers; the legend, when shown, below the chart.
QChart *lines(const QString &title, const QStringList &labels, const QList<LineSeries> &series, bool legend);
// One bar per row, each in its own colour with a gradient; no legend.
QChart *bars(const QString &title, const QStringList &labels, const QList<double> &values);

// Labels made distinct where rows share a date (an axis keeps one category per text): a repeated
// date gets invisible zero-width spaces after it.
QStringList distinctLabels(const QStringList &labels);

} // namespace ReportCharts
