#pragma once

#include <QDialog>
#include <QVariantMap>
#include <functional>

namespace Data {
class Database;
}
class QTableView;
class QStandardItemModel;

// The professional picker of the anamnesis windows: every professional in name order, or only those with the
// council number already typed in the calling row. A double-click hands the chosen professional to the calling
// window, which takes it only while its row is being included or altered; then the picker closes.
class TFormProcProfSaude : public QDialog
{
    Q_OBJECT
public:
    // Answers whether the calling window took the professional (its row is being edited).
    using Chooser = std::function<bool(const QVariantMap &professional)>;

    // `origem` says who opened the picker: 1 Anamnesis I (diseases), 2 Anamnesis II (medicines).
    TFormProcProfSaude(Data::Database &database, int origem, const QString &numero, Chooser chooser,
                       QWidget *parent = nullptr);

    int origem() const { return m_origem; }
    int rowCount() const;
    QVariantMap professional(int row) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openQuery(Data::Database &database, const QString &numero);
    void GridDblClick(const QModelIndex &index);

    int m_origem;
    Chooser m_chooser;
    QTableView *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    QList<QVariantMap> m_rows;
};
