/*
 * Declares the product window, a widget that works on two table cursors, one for the products and
 * one for the product lines, through an edit panel, a product grid and search, activate and
 * deactivate buttons. Its construction is split into control, grid and layout steps. The show and
 * close events are overridden, so the window can act when it appears and when it goes away.
 */
#pragma once

#include "forms/CursorSet.h"
#include "kit/MainToolBarSuspender.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace Kit {
class KeyPreview;
}
namespace Data {
class Database;
class TableCursor;
}
namespace Forms {
class CursorGridModel;
class FieldBinder;
class RecordTab;
}
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

// The products that patients buy: bar code, description, package units, line, continuous use and
// status. Include, alter, delete and search products, and switch every product of a line on or off.
class TFormMedic : public QWidget
{
    Q_OBJECT
public:
    explicit TFormMedic(Data::Database &database, QWidget *parent = nullptr);

    Data::TableCursor *tbProdutos() const { return m_tbProdutos; }
    Data::TableCursor *tbClassProduto() const { return m_tbClassProduto; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createGrid();
    void createLayout();

    void btProcurarClick();
    void btAtivarClick();
    void btDesativarClick();

    // Held by value, so the cursor set is created and destroyed together with the window.
    Forms::CursorSet m_tables;
    Data::TableCursor *m_tbProdutos = nullptr;
    Data::TableCursor *m_tbClassProduto = nullptr;
    Forms::FieldBinder *m_binder = nullptr;
    Forms::RecordTab *m_record = nullptr;
    Kit::KeyPreview *m_keys = nullptr;
    QToolButton *m_btProcurar = nullptr;
    QToolButton *m_btFechar = nullptr;
    QPushButton *m_btAtivar = nullptr;
    QPushButton *m_btDesativar = nullptr;

    QLineEdit *m_dbCodBarra = nullptr;
    QLineEdit *m_dbMedicamento = nullptr;
    QLineEdit *m_dbQtde = nullptr;
    QComboBox *m_dbClassProduto = nullptr;
    QComboBox *m_dbComboUso = nullptr;
    QComboBox *m_dbComboStatus = nullptr;
    QTableView *m_grid = nullptr;
    Forms::CursorGridModel *m_gridModel = nullptr;

    // Also held by value, so its construction and destruction follow the window's own lifetime.
    Kit::MainToolBarSuspender m_mainToolBar;
};
