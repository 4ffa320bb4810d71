#pragma once

#include <QList>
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
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableView;

// Anamnesis II of the current patient: blood pressure, glucose with the patient's ideal range, lipid profile
// with the patient's reference ranges, uric acid, stool and urine, and the medicines in use with their
// prescribers. Each tab is a record page of its own table, restricted to the patient.
class TFormAnamII : public QWidget
{
    Q_OBJECT
public:
    enum Tab { Pressao, Glicose, Colesterol, Acido, FezesUrina, Medicamentos };

    // `tbClientes` is the current-patient cursor; the window's tables follow its current row.
    explicit TFormAnamII(Data::TableCursor *tbClientes, QWidget *parent = nullptr);

    Data::TableCursor *table(Tab tab) const { return m_tables.at(tab); }
    Forms::RecordTab *record(Tab tab) const { return m_records.at(tab); }
    qint16 TotalPaginas = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Page;
    void openTables();
    Forms::RecordTab *addRecord(Tab tab, QWidget *page, Forms::FieldBinder *binder, const QStringList &buttons,
                                int document);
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
    QLineEdit *boundEdit(Forms::FieldBinder *binder, const char *name, const QString &field, QWidget *page);
    QPlainTextEdit *boundMemo(Forms::FieldBinder *binder, const char *name, const QString &field, QWidget *page);

    QPointer<Data::TableCursor> m_tbClientes;
    QList<Data::TableCursor *> m_tables;
    QList<Forms::RecordTab *> m_records;
    QList<Forms::FieldBinder *> m_binders;
    Forms::FieldBinder *m_patientBinder = nullptr;
    ProfessionalGroup *m_professional = nullptr;
    Kit::KeyPreview *m_keys = nullptr;
    QList<QWidget *> m_memos;
    bool m_shown = false;

    PatientHeader *m_header = nullptr;
    QTabWidget *m_pages = nullptr;
    QTableView *m_gridPressao = nullptr;
    QChartView *m_graficoPressao = nullptr;
    QChartView *m_grafGlicose = nullptr;
    QLineEdit *m_dbCRM = nullptr;
};
