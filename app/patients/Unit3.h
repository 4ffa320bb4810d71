#pragma once

#include "kit/MainToolBarSuspender.h"
#include "patients/Unit2.h"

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
}
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QTableView;

// The entry to all patient work: lists the patients, finds one by telephone, name, address or code and
// opens the registry on it or on a new patient. Its cursor on Clientes is the program's current patient
// while the window lives.
class TFormProcurar : public QWidget
{
    Q_OBJECT
public:
    explicit TFormProcurar(Data::Database &database, QWidget *parent = nullptr);
    ~TFormProcurar() override;

    Data::TableCursor *tbClientes() const { return m_tbClientes; }

    // The count label's text for a number of patients; nothing after the caption for none.
    static QString totalText(int patients);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createLayout();
    void watchFrame(QMdiSubWindow *frame);
    QWidget *frame();
    void becameActive();
    void forgetCurrentPatient(bool handOver);

    void searchFieldLeft(QWidget *old, QWidget *now);
    void edProcTelExit();
    void edProcCodExit();
    // Incremental search of the name and address fields: the first row at or after the text.
    void searchNearest(const QString &field, const QString &text);
    bool useOrder(const QString &fields);
    void refuse(const QString &message, QLineEdit *field);

    void btNovaProcuraClick();
    void btNovoPacienteClick();
    void btFecharClick();
    void GridDblClick();
    void GridCtrlDelete();
    void openRegistry(TFormCli::Opening opening);
    void registryClosed();

    Data::Database &m_database;
    Data::TableCursor *m_tbClientes = nullptr;
    Forms::CursorGridModel *m_dsClientes = nullptr;
    Kit::KeyPreview *m_keys = nullptr;

    QTableView *m_grid = nullptr;
    QLineEdit *m_edProcTel = nullptr;
    QLineEdit *m_edProcNome = nullptr;
    QLineEdit *m_edProcEnd = nullptr;
    QLineEdit *m_edProcCod = nullptr;
    QPushButton *m_btNovoPaciente = nullptr;
    QPushButton *m_btNovaProcura = nullptr;
    QPushButton *m_btFechar = nullptr;
    QLabel *m_lbTotal = nullptr;

    QPointer<TFormCli> m_registry;
    QPointer<QMdiSubWindow> m_frame;
    Kit::MainToolBarSuspender m_mainToolBar;
};
