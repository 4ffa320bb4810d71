/*
 * Table model that shows a Query a batch at a time. setQuery resets the model and reads the first
 * batch. The view then asks canFetchMore and fetchMore for later batches as it scrolls, and each
 * new batch is appended between beginInsertRows and endInsertRows. m_more records whether the
 * query may still have rows. m_columns fixes which fields each row holds, in which order, and how
 * they align.
 */
#include "reports/QueryGridModel.h"

#include "data/Query.h"

#include <QDate>

using namespace Data;

QueryGridModel::QueryGridModel(QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
{
}

QueryGridModel::~QueryGridModel() = default;

bool QueryGridModel::setQuery(std::unique_ptr<Query> query, QString *error)
{
    beginResetModel();
    m_rows.clear();
    m_error.clear();
    m_query = std::move(query);
    // A null query or a failed exec leaves m_more false and releases the query, so the model is
    // empty; passing nullptr simply clears it.
    m_more = m_query && m_query->exec(&m_error);
    if (m_more)
        m_rows = readBatch();
    else
        m_query.reset();
    endResetModel();
    if (m_error.isEmpty())
        return true;
    if (error)
        *error = m_error;
    return false;
}

QList<QVariantList> QueryGridModel::readBatch()
{
    QList<QVariantList> batch;
    // Stops after BatchSize rows or at the query's end; an end sets m_more false so no further
    // fetch is offered.
    while (m_more && batch.size() < BatchSize) {
        if (!m_query->next()) {
            m_more = false;
            m_error = m_query->lastError();
            break;
        }
        QVariantList row;
        for (const Column &column : std::as_const(m_columns))
            row.append(m_query->value(column.field));
        batch.append(row);
    }
    return batch;
}

int QueryGridModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QueryGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int((m_columns.at(index.column()).centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const QVariant value = m_rows.at(index.row()).at(index.column());
    // Dates show as day/month/year with leading zeros; other values are left to the view.
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return value;
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).header;
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool QueryGridModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_more;
}

void QueryGridModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_more)
        return;
    const QList<QVariantList> batch = readBatch();
    // An empty batch means the query ended exactly on the last batch; there is nothing to insert.
    if (batch.isEmpty())
        return;
    // New rows go at the end: with 200 rows shown and a batch of 150, the range is 200 to 349.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + batch.size() - 1));
    m_rows.append(batch);
    endInsertRows();
}
