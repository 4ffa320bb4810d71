/*
 * Base window of the patient listings. The constructor builds a read-only grid over a
 * QueryGridModel that selects one whole row at a time. showSelection reruns the listing's count
 * and query into that model under a wait cursor. On close, the model drops its query and the main
 * tool bar is restored. The window deletes itself when closed.
 */
#include "reports/PatientListWindow.h"

#include "kit/KeyPreview.h"
#include "kit/RotinasGerais.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

using namespace Kit;
using namespace Data;

PatientListWindow::PatientListWindow(Database &database, const QStringList &order,
                                     const QList<QueryGridModel::Column> &columns, QWidget *parent)
    : QWidget(parent)
    , m_listing(database, order)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_model = new QueryGridModel(columns, this);
    m_grid = new QTableView(this);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setModel(m_model);
    m_keys = new KeyPreview(this);
}

int PatientListWindow::showSelection()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    // The grid is refilled only if the count succeeded, so at most one error is reported.
    int count = m_listing.count(&error);
    if (error.isEmpty())
        m_model->setQuery(m_listing.query(), &error);
    // The cursor is restored before the error box appears, so the message is not shown under a
    // busy cursor.
    QApplication::restoreOverrideCursor();
    if (error.isEmpty())
        return count;
    MostraErro(QStringLiteral("Não foi possível selecionar os pacientes: ") + error, this);
    return -1;
}

void PatientListWindow::closeEvent(QCloseEvent *event)
{
    // Dropping the query here releases its rows and statement before the window deletes itself.
    m_model->setQuery(nullptr, nullptr);
    m_mainToolBar.restore();
    QWidget::closeEvent(event);
}
