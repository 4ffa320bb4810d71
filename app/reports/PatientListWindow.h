#pragma once

#include "kit/MainToolBarSuspender.h"
#include "reports/PatientListing.h"
#include "reports/QueryGridModel.h"

#include <QWidget>

namespace Kit {
class KeyPreview;
}
class QTableView;

// What the birthday, new-patient and inactive-patient windows share: the last selection of patients,
// the grid that shows it a screen at a time, the keys, and the main tool bar stepping aside while the
// window is open.
class PatientListWindow : public QWidget
{
    Q_OBJECT
public:
    PatientListWindow(Data::Database &database, const QStringList &order, const QList<QueryGridModel::Column> &columns,
                      QWidget *parent);

    const PatientListing &listing() const { return m_listing; }

protected:
    // The grid shows the selection again; the number of patients selected, or -1 when they cannot be
    // read (the reason has been told).
    int showSelection();
    void closeEvent(QCloseEvent *event) override;

    PatientListing m_listing;
    QueryGridModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    Kit::KeyPreview *m_keys = nullptr;

private:
    Kit::MainToolBarSuspender m_mainToolBar;
};
