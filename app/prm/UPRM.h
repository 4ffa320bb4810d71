#pragma once

#include "forms/CursorSet.h"
#include "kit/MainToolBarSuspender.h"
#include "prm/PrmStore.h"

#include <QList>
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
class RadioGroupBinding;
class RecordTab;
}
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

// The drug-related-problem questionnaires of one patient (Dáder method): the list of the patient's
// questionnaires with include, alter, save, cancel and delete, the five interview pages, the
// intervention phase and the information given to the patient; each page's row is edited while the page
// is shown and stored when it is left. Status, the PRM categories and the printed questionnaire open
// from here.
class TFormPRM : public QWidget
{
    Q_OBJECT
public:
    // `patient` is the current patient's cursor; it is read, never moved.
    TFormPRM(Data::Database &database, Data::TableCursor *patient, QWidget *parent = nullptr);

    Data::TableCursor *tbPRM() const { return m_tbPRM; }
    Data::TableCursor *page(int number) const { return m_pages.at(number - 1); } // 1..6
    // The questionnaire line's values and the seven current rows, as the printed pages take them.
    void printQuestionnaire();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum Tab { Estudos, Pagina1, Pagina2, Pagina3, Pagina4, Pagina5, Intervencao, Informacoes };

    void openTables();
    void createControls();
    void createPages();
    void createLayout();
    void setUpRecordSteps();
    void showPatient();
    void headerRowChanged();
    void setIncluding(bool including);

    bool storeHeader();
    void btStatusClick();
    void SpeedButton1Click();
    void PageControl1Change(int index);

    // The cursor and binder of a tab: the detail page's, or the header's for the information page.
    Data::TableCursor *tabCursor(int tab) const;
    Forms::FieldBinder *tabBinder(int tab) const;
    void showTab(int tab);
    void focusFirstField(QWidget *page);
    bool leaveTab(int tab);
    bool storeTab(int tab);

    Data::Database &m_database;
    QPointer<Data::TableCursor> m_patient;
    Forms::CursorSet m_tables;
    Data::TableCursor *m_tbPRM = nullptr;
    PrmStore::Pages m_pages{};
    Forms::FieldBinder *m_headerBinder = nullptr;
    QList<Forms::FieldBinder *> m_pageBinders;
    QList<Forms::RadioGroupBinding *> m_radioGroups;
    Forms::RecordTab *m_record = nullptr;
    Kit::KeyPreview *m_keys = nullptr;

    QLineEdit *m_edCliente = nullptr;
    QLineEdit *m_edIdade = nullptr;
    QLineEdit *m_edTel1 = nullptr;
    QLineEdit *m_edTel2 = nullptr;
    QLineEdit *m_edCodCliente = nullptr;
    QPushButton *m_BitBtn3 = nullptr;

    QTabWidget *m_PageControl1 = nullptr;
    QWidget *m_estudos = nullptr;
    QLineEdit *m_dbQuestionario = nullptr;
    QDateEdit *m_dbDataEstudo = nullptr;
    QLineEdit *m_dbHoraQuestionario = nullptr;
    QTableView *m_grid = nullptr;
    Forms::CursorGridModel *m_gridModel = nullptr;
    QPushButton *m_SpeedButton1 = nullptr;

    int m_shownTab = Estudos;
    bool m_switchingBack = false;
    Kit::MainToolBarSuspender m_mainToolBar;
};
