#pragma once

#include "forms/CursorGridModel.h"

#include <QString>
#include <functional>

class QTableView;
class QWidget;

// A list column of a clinical tab; `text` shows the value its own way (decimals, the start of a memo,
// a looked-up name), otherwise the field's usual text.
struct ClinicalColumn
{
    QString field;
    QString header;
    std::function<QString(const QVariant &value)> text = {};
};

namespace ColumnText {
// A number with a fixed count of decimals, with the decimal comma ("#0.00" with 2).
std::function<QString(const QVariant &)> decimals(int places);
// The first `count` characters of a text, on one line.
std::function<QString(const QVariant &)> leading(int count);
QString withDecimals(const QVariant &value, int places);
}

// The list of one clinical tab: the rows of its cursor, the cursor's current row selected.
class ClinicalGridModel : public Forms::CursorGridModel
{
    Q_OBJECT
public:
    ClinicalGridModel(Data::TableCursor *cursor, const QList<ClinicalColumn> &columns, QObject *parent);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<std::function<QString(const QVariant &)>> m_texts;
};

// A read-only list over the cursor, selecting whole rows; columns sized to their titles and `widths`
// (in characters, one per column).
QTableView *createClinicalGrid(const char *objectName, Data::TableCursor *cursor, const QList<ClinicalColumn> &columns,
                               const QList<int> &widths, QWidget *parent);
