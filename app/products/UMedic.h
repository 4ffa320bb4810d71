#pragma once

#include "forms/CursorSet.h"
#include "kit/MainToolBarSuspender.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class CursorGridModel;
class Database;
class FieldBinder;
class KeyPreview;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class RecordTab;
class TableCursor;

// The products that patients buy: bar code, description, package units, line, continuous use and
// status. Include, alter, delete and search products, and switch every product of a line on or off.
class TFormMedic : public QWidget
{
    Q_OBJECT
public:
    explicit TFormMedic(Database &database, QWidget *parent = nullptr);

    TableCursor *tbProdutos() const { return m_tbProdutos; }
    TableCursor *tbClassProduto() const { return m_tbClassProduto; }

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

    CursorSet m_tables;
    TableCursor *m_tbProdutos = nullptr;
    TableCursor *m_tbClassProduto = nullptr;
    FieldBinder *m_binder = nullptr;
    RecordTab *m_record = nullptr;
    KeyPreview *m_keys = nullptr;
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
    CursorGridModel *m_gridModel = nullptr;

    MainToolBarSuspender m_mainToolBar;
};
