#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>

namespace Data {
class Query;
}

// A read-only grid over the rows of a listing query, read forward a screen at a time as the view
// scrolls down, so a selection of any size opens at once and only the rows looked at are held.
class QueryGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString header;
        bool centred = false;
    };

    static constexpr int BatchSize = 100;

    explicit QueryGridModel(QList<Column> columns, QObject *parent = nullptr);
    ~QueryGridModel() override;

    // Shows the rows of the query (not yet run); false with the reason when it cannot be read, and
    // the grid is then empty.
    bool setQuery(std::unique_ptr<Data::Query> query, QString *error);
    // The reason the last read stopped early; empty when the rows were read as far as asked.
    QString lastError() const { return m_error; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    QList<QVariantList> readBatch();

    QList<Column> m_columns;
    std::unique_ptr<Data::Query> m_query;
    QList<QVariantList> m_rows;
    bool m_more = false;
    QString m_error;
};
