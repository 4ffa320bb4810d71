#pragma once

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
class QToolBar;
class QToolButton;
class RecordButtons;
class RecordNavigator;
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
    void openTables();
    void createControls();
    void createGrid();
    void createLayout();
    QToolButton *addToolButton(const char *name, const QString &caption, const QString &hint,
                               void (TFormMedic::*handler)());

    void btIncluirClick();
    void btAlterarClick();
    void btGravarClick();
    void btCancelarClick();
    void btExcluirClick();
    void btProcurarClick();
    void btAtivarClick();
    void btDesativarClick();
    void btFecharClick();

    TableCursor *m_tbProdutos = nullptr;
    TableCursor *m_tbClassProduto = nullptr;
    FieldBinder *m_binder = nullptr;
    RecordButtons *m_states = nullptr;
    KeyPreview *m_keys = nullptr;

    QToolBar *m_toolBar = nullptr;
    RecordNavigator *m_btNav = nullptr;
    QToolButton *m_btIncluir = nullptr;
    QToolButton *m_btExcluir = nullptr;
    QToolButton *m_btAlterar = nullptr;
    QToolButton *m_btGravar = nullptr;
    QToolButton *m_btCancelar = nullptr;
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
