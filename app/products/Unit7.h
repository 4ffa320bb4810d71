#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace Kit {
class KeyPreview;
class RecordButtons;
}
namespace Data {
class Database;
class TableCursor;
}
namespace Forms {
class CursorGridModel;
}
class QLineEdit;
class QPushButton;
class QTableView;

// "CRM": the continuous-use purchases of the current patient. Each purchase is entered field by field
// (product, packages, daily dose, duration, grace days, next-purchase date) and stored under the
// purchase table's write lock; the patient's purchases and every product are listed beside it.
class TFormCRM : public QWidget
{
    Q_OBJECT
public:
    // tbClientes is the current patient's cursor; the window reads it and never moves it.
    TFormCRM(Data::Database &database, Data::TableCursor *tbClientes, QWidget *parent = nullptr);

    Data::TableCursor *tbCRM() const { return m_tbCRM; }
    Data::TableCursor *tbProdutos() const { return m_tbProdutos; }

    // How long a save waits for the purchase table's write lock before it gives up (10 s).
    static int lockWaitMs();
    static void setLockWaitMs(int milliseconds);

    // Whether a purchase's next purchase has passed while the patient bought nothing of that
    // product after it: `latest` is the patient's last purchase of the product.
    static bool compraAtrasada(const QVariantMap &row, qint64 latest);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openTables();
    void createControls();
    void createGrids();
    void createLayout();
    void createKeys();

    void setEntering(bool entering);
    void limpaCampos(bool limpaUnd);
    bool inteiro(QLineEdit *edit, qint64 *value);

    void EditProdEnter();
    void GridProdEnter();
    void EditPosologiaEnter();
    void EditNumDiasEnter();
    void edCarenciaEnter();

    void BitBtn4Click(); // F8 - Incluir
    void BitBtn3Click(); // F12 - Salvar
    void BitBtn2Click(); // F7-Finalizar
    void btImprimirClick();
    void GridCRMDelete();
    bool bloqueiaCompras();
    void readLatestPurchases();

    QPointer<Data::TableCursor> m_tbClientes;
    Data::Database &m_database;
    qint64 m_codCliente = 0;
    Data::TableCursor *m_tbCRM = nullptr;
    Data::TableCursor *m_tbProdutos = nullptr;
    // Each product's last purchase by this patient (ControleCRM), for the late purchases.
    QHash<QString, qint64> m_latest;

    QLineEdit *m_cliente = nullptr;
    QLineEdit *m_tel1 = nullptr;
    QLineEdit *m_tel2 = nullptr;
    QLineEdit *m_editData = nullptr;
    QLineEdit *m_codClienteEdit = nullptr;

    QTableView *m_gridCRM = nullptr;
    QTableView *m_gridProd = nullptr;
    Forms::CursorGridModel *m_crmModel = nullptr;
    Forms::CursorGridModel *m_prodModel = nullptr;

    QLineEdit *m_editProd = nullptr;
    QLineEdit *m_edUnd = nullptr;
    QLineEdit *m_editQtde = nullptr;
    QLineEdit *m_editPosologia = nullptr;
    QLineEdit *m_editNumDias = nullptr;
    QLineEdit *m_edCarencia = nullptr;
    QLineEdit *m_editCompra = nullptr;

    QPushButton *m_bitBtn4 = nullptr;
    QPushButton *m_bitBtn3 = nullptr;
    QPushButton *m_bitBtn2 = nullptr;
    QPushButton *m_btImprimir = nullptr;
    QPushButton *m_bitBtn1 = nullptr;

    Kit::RecordButtons *m_states = nullptr;
    Kit::KeyPreview *m_keys = nullptr;
};
