#pragma once

#include "kit/MainToolBarSuspender.h"

#include <QDate>
#include <QWidget>

namespace Kit {
class KeyPreview;
}
namespace Data {
class Database;
}
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;
class PurchaseListModel;

// "Relatório de Próxima Compra": the purchases due on a chosen day, with the patients to call, and
// their printed list.
class TFormQRProximaCompra : public QWidget
{
    Q_OBJECT
public:
    explicit TFormQRProximaCompra(Data::Database &database, QWidget *parent = nullptr);

    // "000012" for 12 rows.
    static QString selecionadosText(int rows);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void btSelecionarClick();
    void btImprimirClick();

    Data::Database &m_database;
    QDateEdit *m_dataRef = nullptr;
    QTableView *m_grid = nullptr;
    PurchaseListModel *m_model = nullptr;
    QLineEdit *m_selecionados = nullptr;
    QPushButton *m_btSelecionar = nullptr;
    QPushButton *m_btImprimir = nullptr;
    QPushButton *m_btFechar = nullptr;
    Kit::KeyPreview *m_keys = nullptr;
    Kit::MainToolBarSuspender m_mainToolBar;
};
