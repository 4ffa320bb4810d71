#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class FieldBinder;
class KeyPreview;
class PatientHeader;
class ProfessionalGroup;
class QChartView;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class RecordTab;
class TableCursor;

// Anamnesis II of the current patient: blood pressure, glucose with the patient's ideal range, lipid profile
// with the patient's reference ranges, uric acid, stool and urine, and the medicines in use with their
// prescribers. Each tab is a record page of its own table, restricted to the patient.
class TFormAnamII : public QWidget
{
    Q_OBJECT
public:
    enum Tab { Pressao, Glicose, Colesterol, Acido, FezesUrina, Medicamentos };

    // `tbClientes` is the current-patient cursor; the window's tables follow its current row.
    explicit TFormAnamII(TableCursor *tbClientes, QWidget *parent = nullptr);

    TableCursor *table(Tab tab) const { return m_tables.at(tab); }
    RecordTab *record(Tab tab) const { return m_records.at(tab); }
    qint16 TotalPaginas = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Page;
    void openTables();
    RecordTab *addRecord(Tab tab, QWidget *page, FieldBinder *binder, const QStringList &buttons, int document);
    QWidget *createPressaoTab();
    QWidget *createGlicoseTab();
    QWidget *createColesterolTab();
    QWidget *createAcidoTab();
    QWidget *createFezesUrinaTab();
    QWidget *createMedicamentosTab();
    void drawPressao();
    void drawGlicose();
    void openReference(int analyte);
    void btProcurarMedClick();
    bool takeProfessional(const QVariantMap &professional);
    void showProfessional();
    QLineEdit *boundEdit(FieldBinder *binder, const char *name, const QString &field, QWidget *page);
    QPlainTextEdit *boundMemo(FieldBinder *binder, const char *name, const QString &field, QWidget *page);

    QPointer<TableCursor> m_tbClientes;
    QList<TableCursor *> m_tables;
    QList<RecordTab *> m_records;
    QList<FieldBinder *> m_binders;
    FieldBinder *m_patientBinder = nullptr;
    ProfessionalGroup *m_professional = nullptr;
    KeyPreview *m_keys = nullptr;
    QList<QWidget *> m_memos;
    bool m_shown = false;

    PatientHeader *m_header = nullptr;
    QTabWidget *m_pages = nullptr;
    QTableView *m_gridPressao = nullptr;
    QChartView *m_graficoPressao = nullptr;
    QChartView *m_grafGlicose = nullptr;
    QLineEdit *m_dbCRM = nullptr;
};
