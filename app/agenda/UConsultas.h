#pragma once

#include "kit/MainToolBarSuspender.h"

#include <QDate>
#include <QPointer>
#include <QTime>
#include <QVariant>
#include <QWidget>

#include <functional>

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
class PatientCombo;
class QCalendarWidget;
class QLineEdit;
class QTableView;
class QToolBar;
class QToolButton;

// "Marcação de Visitas": the visits of one day, booked, confirmed as done and cancelled. The patient's
// ProximaVisita (the next booked visit) and UltimaVisita (the last visit that took place) follow every
// change, in the same transaction as the visit row.
class TFormConsultas : public QWidget
{
    Q_OBJECT
public:
    // `searchPatients` is the search window's cursor when one is open: its current row is then the
    // only patient of this window. Without it any patient can be chosen.
    TFormConsultas(Data::Database &database, Data::TableCursor *searchPatients, QWidget *parent = nullptr);

    QDate dia() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Patient
    {
        qint64 code = 0;
        QString name;
        QString tel1;
        QString tel2;
    };

    void createControls();
    void createLayout();
    QToolButton *addToolButton(const char *name, const QString &caption, void (TFormConsultas::*handler)());

    void CalendarioClick();
    void btMarcarClick();
    void btDesmarcarClick();
    void btConfirmarClick();
    void btAgendaClick();

    void showDay();
    bool horaVazia() const;
    bool takePatient(Patient *patient);
    bool book(const Patient &patient, const QTime &hora, QString *error);
    bool openPatients(QString *error);
    // The patient row with new values for some of its fields; a patient that no longer exists is left.
    bool writePatient(qint64 code, const QVariantMap &values, QString *error);
    // The date of the patient's first visit in date-and-hour order (or the last, `latest`) among those
    // that are done or booked, leaving out one visit; no value when there is none.
    bool visitDate(qint64 code, qint64 leftOut, bool done, const QDate &from, bool latest, QVariant *date,
                   QString *error);
    // Runs the writes in one transaction; on failure tells why and shows the tables as they are.
    bool inTransaction(const std::function<bool(QString *error)> &writes);
    void rereadAfterWrite();

    Data::Database &m_database;
    QPointer<Data::TableCursor> m_searchPatients;
    Data::TableCursor *m_tbVisitas = nullptr;
    Data::TableCursor *m_tbPacientes = nullptr;
    Forms::CursorGridModel *m_dsVisitas = nullptr;
    Kit::KeyPreview *m_keys = nullptr;

    QCalendarWidget *m_calendario = nullptr;
    QLineEdit *m_dataExtenso = nullptr;
    QLineEdit *m_mskHora = nullptr;
    PatientCombo *m_comboPac = nullptr;
    QToolBar *m_toolBar = nullptr;
    QToolButton *m_btMarcar = nullptr;
    QToolButton *m_btDesmarcar = nullptr;
    QToolButton *m_btConfirmar = nullptr;
    QToolButton *m_btAgenda = nullptr;
    QToolButton *m_btFechar = nullptr;
    QTableView *m_grid = nullptr;

    Kit::MainToolBarSuspender m_mainToolBar;
};
