/*
 * Serves a QTableView from a TableCursor without reading the whole table. data() goes through
 * rowValues(), which reads the cursor's current row live and every other row from a cache of up to
 * eight 100-row pages, least recently used dropped first. The cursor's signals keep the row count,
 * current row and cache in step: a changed row count resets the model, a move repaints only the
 * old and new current rows, and an edit drops the current row's cached page. bindView() links the
 * view's current row and the cursor's in both directions, and m_syncing stops each side from
 * echoing the other's move. Colour fields are read after the column fields in the same row list.
 */
#include "forms/CursorGridModel.h"

#include "forms/FieldText.h"
#include "kit/RotinasGerais.h"
#include "data/TableCursor.h"

#include <QItemSelectionModel>
#include <QTableView>

using namespace Kit;
using namespace Data;

namespace Forms {

namespace {

// A screen may straddle two pages; the others spare re-reading when the user scrolls back. The
// cursor keeps no rows read by number: these pages are all there is.
constexpr int CachedPages = 8;

} // namespace

CursorGridModel::CursorGridModel(TableCursor *cursor, const QList<GridColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_cursor(cursor)
    , m_columns(columns)
{
    for (const GridColumn &column : columns) {
        m_fields.append(column.field);
        // A field the table lacks, or a missing cursor, is shown as Alpha.
        const FieldDef *def = cursor ? cursor->tableDef().field(column.field) : nullptr;
        m_types.append(def ? def->type : FieldType::Alpha);
    }
    // Without a cursor the model stays empty: no rows and no signals connected.
    if (!cursor)
        return;
    m_rowCount = cursor->rowCount();
    m_currentRow = cursor->currentIndex();
    connect(cursor, &TableCursor::rowsChanged, this, &CursorGridModel::onRowsChanged);
    connect(cursor, &TableCursor::currentRowChanged, this, &CursorGridModel::onCurrentRowChanged);
    connect(cursor, &TableCursor::dataChanged, this, &CursorGridModel::onCurrentDataChanged);
    // A pending insert adds a row and its cancel takes it away again.
    connect(cursor, &TableCursor::stateChanged, this, &CursorGridModel::onCurrentRowChanged);
    // m_cursor is a QPointer and turns null here; the reset to zero rows keeps the view from
    // asking data() for rows that no longer exist.
    connect(cursor, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_rowCount = 0;
        m_currentRow = -1;
        dropCache();
        endResetModel();
    });
}

void CursorGridModel::setRowColors(const QStringList &fields, RowColorsFunction colors)
{
    beginResetModel();
    // mid() cuts off the colour fields of an earlier call before adding the new ones. Example:
    // columns A,B with colour field X give A,B,X; a new call with Y,Z gives A,B,Y,Z. Cached pages
    // hold the old field list, so they are dropped.
    m_fields = m_fields.mid(0, m_columns.size()) + fields;
    m_colorFields = fields;
    m_rowColors = std::move(colors);
    dropCache();
    endResetModel();
    // A model reset clears the view's current index, so the cursor's row is set again.
    moveViewToCursor();
}

void CursorGridModel::bindView(QTableView *view)
{
    m_view = view;
    view->setModel(this);
    // selectionModel() is the one setModel() just created, so this connection must come after
    // setModel().
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { moveCursorToView(current); });
    moveViewToCursor();
}

int CursorGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int CursorGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant CursorGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_cursor)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::CheckStateRole:
    case Qt::TextAlignmentRole:
        return cell(index.column(), role, rowValues(index.row()));
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
        // Colours are only given once setRowColors() has supplied a function.
        return m_rowColors ? rowColor(role, rowValues(index.row())) : QVariant();
    default:
        return QVariant();
    }
}

QVariant CursorGridModel::cell(int column, int role, const QVariantList &values) const
{
    const GridColumn &gridColumn = m_columns.at(column);
    const FieldType type = m_types.at(column);
    // value() gives a null QVariant when the row list is shorter than the column count.
    const QVariant value = values.value(column);
    const bool asCheck = type == FieldType::Logical && gridColumn.logicalAsCheck;
    switch (role) {
    case Qt::DisplayRole:
        return asCheck ? QVariant() : QVariant(FieldText::display(type, value));
    case Qt::EditRole:
        return value;
    case Qt::CheckStateRole:
        if (!asCheck)
            return QVariant();
        // A null logical value shows as the third, partial check state.
        if (value.isNull())
            return Qt::PartiallyChecked;
        return value.toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return isNumeric(type) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return QVariant();
    }
}

QVariant CursorGridModel::rowColor(int role, const QVariantList &values) const
{
    // Colour fields sit after the columns in the row list. Example: with 3 columns and colour
    // fields X and Y, X is values[3] and Y is values[4].
    QVariantMap named;
    for (int i = 0; i < m_colorFields.size(); ++i)
        named.insert(m_colorFields.at(i), values.value(m_columns.size() + i));
    const GridRowColors colors = m_rowColors(named);
    const QBrush &brush = role == Qt::ForegroundRole ? colors.foreground : colors.background;
    // NoBrush gives no value, so the view keeps its own colour for that row.
    return brush.style() == Qt::NoBrush ? QVariant() : QVariant(brush);
}

QVariant CursorGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).header;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CursorGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVariantList CursorGridModel::rowValues(int row) const
{
    // The current row skips the cache, so a pending insert or edit shows as it is typed.
    if (row == m_currentRow) {
        QVariantList live;
        for (const QString &field : m_fields)
            live.append(m_cursor->value(field));
        return live;
    }
    // Example: row 250 is on page 2, which holds rows 200 to 299; the row is entry 50 of that
    // page.
    const int page = row / PageSize;
    auto found = m_pages.find(page);
    if (found == m_pages.end()) {
        const int first = page * PageSize;
        // The last page is clipped to the row count. Example: with 230 rows, page 2 starts at row
        // 200 and asks for 30 rows.
        const QList<QVariantList> rows = m_cursor->valuesAt(first, qMin(m_rowCount, first + PageSize) - first, m_fields);
        m_fetchedRows += int(rows.size());
        // At the limit of eight pages, the least recently used page is removed before the new one
        // is stored.
        if (m_pageOrder.size() >= CachedPages)
            m_pages.remove(m_pageOrder.takeFirst());
        found = m_pages.insert(page, rows);
    } else {
        // On a hit the page moves to the back of m_pageOrder, which marks it as most recently
        // used.
        m_pageOrder.removeOne(page);
    }
    m_pageOrder.append(page);
    // A page that came back shorter than expected yields an empty list for the missing rows.
    return found->value(row - page * PageSize);
}

void CursorGridModel::dropCache()
{
    m_pages.clear();
    m_pageOrder.clear();
}

void CursorGridModel::onRowsChanged()
{
    beginResetModel();
    m_rowCount = m_cursor->rowCount();
    m_currentRow = m_cursor->currentIndex();
    dropCache();
    endResetModel();
    moveViewToCursor();
}

void CursorGridModel::onCurrentRowChanged()
{
    const int previous = m_currentRow;
    // A pending insert or its cancel changes the row count; only a full reset keeps the view's row
    // numbers right.
    if (m_cursor->rowCount() != m_rowCount) {
        onRowsChanged();
        return;
    }
    m_currentRow = m_cursor->currentIndex();
    const int last = int(m_columns.size()) - 1;
    // Both rows are repainted: the old one now comes from the pages and the new one is read live.
    // A previous value of -1 is skipped.
    for (int row : {previous, m_currentRow}) {
        if (row >= 0 && row < m_rowCount)
            Q_EMIT dataChanged(index(row, 0), index(row, last));
    }
    moveViewToCursor();
}

void CursorGridModel::onCurrentDataChanged()
{
    // With no valid current row there is nothing to refresh.
    if (m_currentRow < 0 || m_currentRow >= m_rowCount)
        return;
    // The current row is read live; only a cached copy of it could be stale afterwards.
    const int page = m_currentRow / PageSize;
    // The page is dropped so that, once the cursor leaves this row, its new values are read again
    // instead of the old cached copy.
    m_pages.remove(page);
    m_pageOrder.removeOne(page);
    Q_EMIT dataChanged(index(m_currentRow, 0), index(m_currentRow, int(m_columns.size()) - 1));
}

void CursorGridModel::moveViewToCursor()
{
    // Does nothing unless this model is still the view's model and the cursor stands on a real
    // row.
    if (!m_view || m_view->model() != this || m_currentRow < 0 || m_currentRow >= m_rowCount)
        return;
    const QModelIndex current = m_view->currentIndex();
    // The view is already on the cursor's row, so nothing is set and no selection signal loops
    // back.
    if (current.isValid() && current.row() == m_currentRow)
        return;
    // The column the user was in is kept; column 0 is used when the view had no current index.
    const QModelIndex target = index(m_currentRow, current.isValid() ? current.column() : 0);
    // m_syncing makes moveCursorToView() ignore the currentRowChanged that setCurrentIndex()
    // emits.
    m_syncing = true;
    m_view->setCurrentIndex(target);
    m_view->scrollTo(target);
    m_syncing = false;
}

void CursorGridModel::moveCursorToView(const QModelIndex &current)
{
    // Ignores the view's echo of moveViewToCursor() and any move to the row the cursor already
    // stands on.
    if (m_syncing || !current.isValid() || current.row() == m_currentRow)
        return;
    // While the cursor moves, its signals can reset the model and move the view; those view
    // changes must not start another cursor move.
    m_syncing = true;
    const bool moved = m_cursor->moveTo(current.row());
    m_syncing = false;
    if (moved)
        return;
    // Moving posts a pending change first; when the table refuses it, the view goes back.
    moveViewToCursor();
    // The view is back on the cursor's row before the error is shown.
    MostraErro(m_cursor->lastError().text, m_view);
}

} // namespace Forms
