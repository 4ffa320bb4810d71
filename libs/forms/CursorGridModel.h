#pragma once

#include "data/TableCursor.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QTableView;

namespace Forms {

struct GridColumn
{
    QString field;
    QString header;
    bool logicalAsCheck = true; // a Logical field as a check mark; false: "Sim"/"Não"
};

// Colours of one whole row, worked out from its values.
struct GridRowColors
{
    QBrush foreground;
    QBrush background;
};

// A grid over a table cursor: one row per visible row of the cursor, in its order. Rows are read
// page by page as the view asks for them (never the whole table); the current row is always read
// live from the cursor, so a pending insert or edit shows as it is typed. Give the view fixed or
// interactive column widths: sizing columns to their contents would read every row.
class CursorGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int PageSize = 100;

    CursorGridModel(Data::TableCursor *cursor, const QList<GridColumn> &columns, QObject *parent = nullptr);

    Data::TableCursor *cursor() const { return m_cursor; }
    const QList<GridColumn> &columns() const { return m_columns; }

    // Colours rows from their values; `fields` may name fields that are not columns.
    using RowColorsFunction = std::function<GridRowColors(const QVariantMap &row)>;
    void setRowColors(const QStringList &fields, RowColorsFunction colors);

    // Shows the model in the view and keeps the view's current row and the cursor's current row
    // together, whichever of the two moves.
    void bindView(QTableView *view);

    // Rows read from the cursor so far (each page read counts its rows).
    int fetchedRowCount() const { return m_fetchedRows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void onRowsChanged();
    void onCurrentRowChanged();
    void onCurrentDataChanged();
    void dropCache();
    QVariantList rowValues(int row) const;
    QVariant cell(int column, int role, const QVariantList &values) const;
    QVariant rowColor(int role, const QVariantList &values) const;
    void moveViewToCursor();
    void moveCursorToView(const QModelIndex &current);

    QPointer<Data::TableCursor> m_cursor;
    QList<GridColumn> m_columns;
    QList<Data::FieldType> m_types; // of the columns
    QStringList m_fields;     // the columns' fields, then the colour fields
    QStringList m_colorFields;
    RowColorsFunction m_rowColors;
    int m_rowCount = 0;
    int m_currentRow = -1;
    mutable QHash<int, QList<QVariantList>> m_pages; // page number -> its rows
    mutable QList<int> m_pageOrder;                  // least recently used first
    mutable int m_fetchedRows = 0;
    QPointer<QTableView> m_view;
    bool m_syncing = false;
};

} // namespace Forms
