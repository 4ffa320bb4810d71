/*
 * Builds the lists of the clinical tabs. ClinicalGridModel hands each column's field and header to
 * CursorGridModel and keeps the optional text formatters, indexed by column. data() applies a
 * formatter only for display, to the value of the edit role. createClinicalGrid binds the model to
 * a read-only view and sizes the columns from their titles and character counts.
 */
#include "clinical/ClinicalGrid.h"

#include "kit/FormLayout.h"

#include <QHeaderView>
#include <QLocale>
#include <QTableView>

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace ColumnText {

QString withDecimals(const QVariant &value, int places)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // The Brazilian Portuguese locale gives the decimal comma. With no group separator, 1234.5 at
    // 2 places reads "1234,50".
    QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    brazil.setNumberOptions(QLocale::OmitGroupSeparator);
    return brazil.toString(value.toDouble(), 'f', places);
}

std::function<QString(const QVariant &)> decimals(int places)
{
    return [places](const QVariant &value) { return withDecimals(value, places); };
}

std::function<QString(const QVariant &)> leading(int count)
{
    return [count](const QVariant &value) {
        // The text is cut before line breaks are replaced. leading(5) on "ab\r\ncd" takes
        // "ab\r\nc" and shows "ab c".
        QString text = value.toString().left(count);
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
        return text;
    };
}

} // namespace ColumnText

namespace {
QList<GridColumn> gridColumns(const QList<ClinicalColumn> &columns)
{
    QList<GridColumn> result;
    for (const ClinicalColumn &column : columns)
        result.append({column.field, column.header});
    return result;
}
} // namespace

ClinicalGridModel::ClinicalGridModel(TableCursor *cursor, const QList<ClinicalColumn> &columns, QObject *parent)
    : CursorGridModel(cursor, gridColumns(columns), parent)
{
    // An empty function is stored where a column has no formatter, so m_texts stays aligned with
    // the model's column numbers.
    for (const ClinicalColumn &column : columns)
        m_texts.append(column.text);
}

QVariant ClinicalGridModel::data(const QModelIndex &index, int role) const
{
    // value() returns an empty function for a column out of range, so this one test covers both a
    // missing and an unset formatter.
    if (role == Qt::DisplayRole && index.isValid() && m_texts.value(index.column()))
        return m_texts.at(index.column())(CursorGridModel::data(index, Qt::EditRole));
    return CursorGridModel::data(index, role);
}

QTableView *createClinicalGrid(const char *objectName, TableCursor *cursor, const QList<ClinicalColumn> &columns,
                               const QList<int> &widths, QWidget *parent)
{
    auto grid = Layouting::browseGrid(objectName, parent);
    grid->horizontalHeader()->setStretchLastSection(true);
    auto model = new ClinicalGridModel(cursor, columns, grid);
    model->bindView(grid);
    const QFontMetrics metrics = grid->fontMetrics();
    const int character = metrics.horizontalAdvance(QLatin1Char('0'));
    for (int column = 0; column < columns.size(); ++column) {
        const int title = metrics.horizontalAdvance(columns.at(column).header) + 24;
        // The width is the larger of the title plus 24 px and the digit width times the column's
        // characters (8 when widths lacks it) plus 12. With a 7 px digit and 10 characters that is
        // 82 px, unless the title is wider.
        grid->setColumnWidth(column, qMax(title, character * widths.value(column, 8) + 12));
    }
    return grid;
}
