#pragma once

#include <QPointer>
#include <QWidget>

namespace Kit {
class KeyPreview;
}
namespace Data {
class TableCursor;
}
namespace Forms {
class FieldBinder;
class RecordTab;
}
class PatientHeader;
class ProfessionalGroup;
class QChartView;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

// Anamnesis I of the current patient: weight and height with the body-mass index and their charts,
// hypersensitivities, diseases with the professional who diagnosed them, observations and blood type.
// The patient row is kept in editing (and so locked against other workstations) while the window is open.
class TFormAnamneseI : public QWidget
{
    Q_OBJECT
public:
    // `tbClientes` is the current-patient cursor; the window's tables follow its current row.
    explicit TFormAnamneseI(Data::TableCursor *tbClientes, QWidget *parent = nullptr);

    Data::TableCursor *tbPesoAltura() const { return m_tbPesoAltura; }
    Data::TableCursor *tbDoencas() const { return m_tbDoencas; }
    Forms::RecordTab *pesoAltura() const { return m_pesoAltura; }
    Forms::RecordTab *doencas() const { return m_doencas; }
    qint16 TotalPaginas = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openTables();
    QWidget *createPesoTab();
    QWidget *createDoencasTab();
    QWidget *createPatientMemoTab(const char *name, const QList<QWidget *> &fields, const char *printName,
                                  const char *saveName, int document);
    void setUpKeys();

    bool checkPesoAltura();
    bool computeImc();
    void drawCharts();
    void showProfessional();
    void btProcurarMedicoClick();
    bool takeProfessional(const QVariantMap &professional);
    void editPatient();
    bool savePatient();
    void printDocument(int document);
    void tabChanged();

    QPointer<Data::TableCursor> m_tbClientes;
    Data::TableCursor *m_tbPesoAltura = nullptr;
    Data::TableCursor *m_tbDoencas = nullptr;
    Data::TableCursor *m_tbNomeMedico = nullptr; // the list's "Médico" column
    Forms::FieldBinder *m_pesoBinder = nullptr;
    Forms::FieldBinder *m_doencasBinder = nullptr;
    Forms::FieldBinder *m_patientBinder = nullptr;
    Forms::RecordTab *m_pesoAltura = nullptr;
    Forms::RecordTab *m_doencas = nullptr;
    ProfessionalGroup *m_professional = nullptr;
    Kit::KeyPreview *m_keys = nullptr;
    bool m_patientTaken = false;
    bool m_shown = false;

    PatientHeader *m_header = nullptr;
    QTabWidget *m_pages = nullptr;
    QWidget *m_previousPage = nullptr;
    QLineEdit *m_dbPeso = nullptr;
    QLineEdit *m_dbAltura = nullptr;
    QDateEdit *m_dbData = nullptr;
    QTableView *m_gridPeso = nullptr;
    QChartView *m_graficoAltura = nullptr;
    QChartView *m_graficoPeso = nullptr;
    QChartView *m_graficoIMC = nullptr;
    QLineEdit *m_dbCrm = nullptr;
    QLineEdit *m_dbUF = nullptr;
    QPushButton *m_btProcurarMedico = nullptr;
    QDateEdit *m_dbDataDoenca = nullptr;
    QComboBox *m_dbDoenca = nullptr;
    QPlainTextEdit *m_dbObs = nullptr;
    QTableView *m_gridDoencas = nullptr;
    QPlainTextEdit *m_dbHipersensibilidade = nullptr;
    QPlainTextEdit *m_dbObservacoes = nullptr;
    QComboBox *m_dbTipoSangue = nullptr;
    QPlainTextEdit *m_dbObsTipoSangue = nullptr;
};
