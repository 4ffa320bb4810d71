/*
 * Books, confirms and cancels the visits of the day picked in the calendar, and keeps each
 * patient's `ProximaVisita` and `UltimaVisita` in step with them. The visits cursor is ordered by
 * date and hour and filtered to the selected day by `showDay`; the grid shows it through
 * `VisitGridModel`. Each action first reads what it needs, then passes its writes to
 * `inTransaction`. That function begins a transaction, commits or rolls back, and always rereads
 * the cursors. The patient comes from the search cursor when one was given, otherwise from the
 * combo, and the patients cursor is opened only when it is first needed.
 */
#include "agenda/UConsultas.h"

#include "agenda/PatientCombo.h"
#include "agenda/UQRAgenda.h"
#include "data/Database.h"
#include "data/Query.h"
#include "data/TableCursor.h"
#include "data/Transaction.h"
#include "forms/CursorGridModel.h"
#include "forms/GuardedEdit.h"
#include "kit/Accessibility.h"
#include "kit/Clock.h"
#include "kit/FormLayout.h"
#include "kit/GridWidth.h"
#include "kit/KeyPreview.h"
#include "kit/RotinasGerais.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace {

const QString Dataconsulta = QStringLiteral("Dataconsulta");
const QString Horaconsulta = QStringLiteral("Horaconsulta");
const QString Codpaciente = QStringLiteral("Codpaciente");
const QString Realizada = QStringLiteral("Realizada");
const QString Controle = QStringLiteral("Controle");
const QString CodCliente = QStringLiteral("CodCliente");
const QString ProximaVisita = QStringLiteral("ProximaVisita");
const QString UltimaVisita = QStringLiteral("UltimaVisita");
// `Realizada` holds one of these two words, and `visitDate` filters on them.
const QString Sim = QStringLiteral("Sim");
const QString Nao = QStringLiteral("Não");
// `inTransaction` compares the error text with this one to show a lock as a plain message rather
// than an error.
const QString RecordInUse = QStringLiteral("Registro está sendo usado...");

// The day's visits: the hour centred, as the agenda has always shown it.
class VisitGridModel : public CursorGridModel
{
public:
    VisitGridModel(TableCursor *visits, QObject *parent)
        : CursorGridModel(visits,
                          {{Horaconsulta, QStringLiteral("Hora")},
                           {QStringLiteral("Nome"), QStringLiteral("Paciente")},
                           {QStringLiteral("Tel1"), QStringLiteral("Telefone 1")},
                           {QStringLiteral("Tel2"), QStringLiteral("Telefone 2")},
                           {Realizada, QStringLiteral("Realizada")}},
                          parent)
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Column 0 is `Horaconsulta`; every other column and role keeps the base model's
        // behaviour.
        if (role == Qt::TextAlignmentRole && index.column() == 0)
            return int(Qt::AlignCenter);
        return CursorGridModel::data(index, role);
    }
};

} // namespace

TFormConsultas::TFormConsultas(Database &database, TableCursor *searchPatients, QWidget *parent)
    : QWidget(parent)
    , m_database(database)
    , m_searchPatients(searchPatients)
{
    setObjectName(QStringLiteral("FormConsultas"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Marcação de Visitas"));

    m_tbVisitas = new TableCursor(database, QStringLiteral("visitas"), this);
    m_tbVisitas->setObjectName(QStringLiteral("tbVisitas"));
    m_tbPacientes = new TableCursor(database, QStringLiteral("Clientes"), this);
    m_tbPacientes->setObjectName(QStringLiteral("tbClientes"));
    createControls();
    createLayout();

    // The order must be set before `open`. When either step fails, the error is shown but the
    // window stays open.
    if (!m_tbVisitas->setOrderByFields(Dataconsulta + QLatin1Char(';') + Horaconsulta) || !m_tbVisitas->open())
        MostraErro(QStringLiteral("Não foi possível abrir a agenda de visitas: ") + m_tbVisitas->lastError().text, this);

    if (m_searchPatients) {
        // With a search cursor, the combo only shows that cursor's current patient and cannot be
        // changed.
        m_comboPac->showFixed(m_searchPatients->value(QStringLiteral("Cliente")).toString());
    } else {
        // Wait cursor while the combo opens its cursor on `Clientes`.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QString error;
        const bool listed = m_comboPac->openList(&error);
        QApplication::restoreOverrideCursor();
        if (!listed)
            MostraErro(QStringLiteral("Não foi possível listar os pacientes: ") + error, this);
    }
    // `showDay` is also called directly, because choosing a date that is already selected emits no
    // change.
    m_calendario->setSelectedDate(Clock::today());
    showDay();
}

void TFormConsultas::createControls()
{
    m_calendario = new QCalendarWidget(this);
    m_calendario->setObjectName(QStringLiteral("Calendario"));
    m_calendario->setGridVisible(true);
    m_calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Every change of the selected day clears the hour and refilters the grid.
    connect(m_calendario, &QCalendarWidget::selectionChanged, this, &TFormConsultas::CalendarioClick);

    m_dataExtenso = new QLineEdit(this);
    m_dataExtenso->setObjectName(QStringLiteral("DataExtenso"));
    m_dataExtenso->setReadOnly(true);
    // Wide enough for a long written-out date with some margin.
    m_dataExtenso->setMinimumWidth(
        m_dataExtenso->fontMetrics().horizontalAdvance(QStringLiteral("Segunda-feira, 30 de Fevereiro de 2000")) + 16);

    m_mskHora = new QLineEdit(this);
    m_mskHora->setObjectName(QStringLiteral("mskHora"));
    // In the mask, the first hour digit is required and the rest are optional, and blanks show as
    // spaces.
    m_mskHora->setInputMask(QStringLiteral("09:99; "));
    m_mskHora->setMaximumWidth(m_mskHora->fontMetrics().horizontalAdvance(QStringLiteral("000:000")) + 16);

    m_comboPac = new PatientCombo(m_database, this);
    m_comboPac->setObjectName(QStringLiteral("ComboPac"));

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_btMarcar = addToolButton("btMarcar", QStringLiteral("&Marcar"), &TFormConsultas::btMarcarClick);
    m_btDesmarcar = addToolButton("btDesmarcar", QStringLiteral("&Desmarcar"), &TFormConsultas::btDesmarcarClick);
    m_btConfirmar = addToolButton("btConfirmar", QStringLiteral("&Confirmar"), &TFormConsultas::btConfirmarClick);
    m_btAgenda = addToolButton("btAgenda", QStringLiteral("&Agenda"), &TFormConsultas::btAgendaClick);
    m_toolBar->addSeparator();
    // Fechar gets no handler here; the connection below closes the window through `KeyPreview`.
    m_btFechar = addToolButton("btFechar", QStringLiteral("&Fechar"), nullptr);
    connect(m_btFechar, &QToolButton::clicked, this, [this] { m_keys->closeWindow(); });

    m_grid = Layouting::browseGrid("GridVisitas", this);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_dsVisitas = new VisitGridModel(m_tbVisitas, this);
    m_dsVisitas->bindView(m_grid);
    // One width per column, in the order the model lists the fields.
    GridWidth::setWidths(m_grid, {80, 300, 110, 110, 80});

    m_keys = new KeyPreview(this);
    // Text typed in the patient combo is turned to upper case.
    m_keys->setUpperCase({m_comboPac});
}

void TFormConsultas::createLayout()
{
    using namespace Layouting;
    Column{
        m_toolBar,
        Row{m_calendario,
            Column{group(QStringLiteral(" Data "), Column{m_dataExtenso}, QStringLiteral("GroupData")),
                   group(QStringLiteral(" Hora "), Column{m_mskHora}, QStringLiteral("GroupHora")),
                   group(QStringLiteral(" Paciente "), Column{m_comboPac}, QStringLiteral("GroupPaciente")),
                   Stretch()}},
        m_grid,
    }.attachTo(this);
    // Tab goes calendar, hour, patient, grid; the toolbar buttons take no focus, so Tab skips
    // them.
    setTabOrder(m_calendario, m_mskHora);
    setTabOrder(m_mskHora, m_comboPac);
    setTabOrder(m_comboPac, m_grid);
    Accessibility::nameControls(this);
    // Never smaller than 820 by 600.
    resize(sizeHint().expandedTo(QSize(820, 600)));
}

QToolButton *TFormConsultas::addToolButton(const char *name, const QString &caption,
                                           void (TFormConsultas::*handler)())
{
    auto button = new QToolButton(m_toolBar);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    // The buttons take no focus, so clicking one does not take the cursor away from the field
    // being filled.
    button->setFocusPolicy(Qt::NoFocus);
    m_toolBar->addWidget(button);
    if (handler)
        connect(button, &QToolButton::clicked, this, handler);
    return button;
}

QDate TFormConsultas::dia() const
{
    return m_calendario->selectedDate();
}

void TFormConsultas::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_calendario->setFocus();
}

void TFormConsultas::closeEvent(QCloseEvent *event)
{
    m_tbVisitas->close();
    m_tbPacientes->close();
    // Restores the main window's toolbar on close.
    m_mainToolBar.restore();
    QWidget::closeEvent(event);
}

void TFormConsultas::CalendarioClick()
{
    m_mskHora->clear();
    showDay();
}

void TFormConsultas::showDay()
{
    const QDate day = dia();
    m_dataExtenso->setText(DataExtenso(day));
    // The filter compares `Dataconsulta` with the day written as two-digit day, two-digit month
    // and four-digit year, in quotes.
    const QString filter = Dataconsulta + QStringLiteral(" = '") + day.toString(QStringLiteral("dd/MM/yyyy"))
                           + QLatin1Char('\'');
    if (!m_tbVisitas->setFilter(filter) || !m_tbVisitas->setFiltered(true))
        MostraErro(QStringLiteral("Não foi possível ler as visitas do dia: ") + m_tbVisitas->lastError().text, this);
}

bool TFormConsultas::horaVazia() const
{
    // An untouched mask displays a colon among spaces; without the colon and the spaces nothing is
    // left, so the hour counts as empty.
    return m_mskHora->displayText().remove(QLatin1Char(':')).trimmed().isEmpty();
}

void TFormConsultas::btMarcarClick()
{
    // Clears the hour and returns focus to the calendar. It runs after a refusal or a booking
    // attempt, but not after a bad hour, which keeps focus on the hour field.
    const auto done = [this] {
        m_mskHora->clear();
        m_calendario->setFocus();
    };
    if (Confirma(QStringLiteral("Confirma a marcação desta visita ?"), this) != QMessageBox::Yes)
        return done();
    if (horaVazia()) {
        Mensagem(QStringLiteral("Preencha o campo HORA !"), this);
        m_mskHora->setFocus();
        return;
    }
    // Blanks in the mask show as spaces, so a nine-thirty typed as one hour digit displays as "9
    // :30" and becomes "9:30" here.
    const QString typed = m_mskHora->displayText().remove(QLatin1Char(' '));
    // "H:mm" takes hours from 0 to 23 and exactly two minute digits; "25:00" or "9:5" gives an
    // invalid time.
    const QTime hora = QTime::fromString(typed, QStringLiteral("H:mm"));
    if (!hora.isValid()) {
        Mensagem(QStringLiteral("A hora \"%1\" não é válida: digite horas de 0 a 23 e minutos de 00 a 59.")
                     .arg(m_mskHora->displayText().trimmed()),
                 this);
        m_mskHora->setFocus();
        return;
    }
    Patient patient;
    // When no patient is found, nothing is written and the hour is still cleared.
    if (takePatient(&patient))
        inTransaction([&](QString *error) { return book(patient, hora, error); });
    done();
}

bool TFormConsultas::takePatient(Patient *patient)
{
    if (m_searchPatients) {
        // An empty search cursor has no current patient to book.
        if (m_searchPatients->isEmpty())
            return false;
        patient->code = m_searchPatients->value(CodCliente).toLongLong();
    } else {
        patient->code = m_comboPac->chosenPatient();
    }
    // `chosenPatient` gives 0 when the text names no patient.
    if (patient->code <= 0)
        return false;
    QString error;
    if (!openPatients(&error)) {
        MostraErro(error, this);
        return false;
    }
    // The patients cursor is ordered by `CodCliente`, so `findKey` looks the patient up by code.
    if (!m_tbPacientes->findKey({patient->code}))
        return false;
    patient->name = m_tbPacientes->value(QStringLiteral("Cliente")).toString();
    patient->tel1 = m_tbPacientes->value(QStringLiteral("Tel1")).toString();
    patient->tel2 = m_tbPacientes->value(QStringLiteral("Tel2")).toString();
    return true;
}

bool TFormConsultas::book(const Patient &patient, const QTime &hora, QString *error)
{
    // The patient's `ProximaVisita` is written first and then the visit row. Both run inside the
    // caller's transaction, so a failure in either is rolled back with the other.
    if (!writePatient(patient.code, {{ProximaVisita, dia()}}, error))
        return false;
    // The chain stops at the first step that fails; `Codpaciente` is stored as a double.
    const bool posted = m_tbVisitas->insert() && m_tbVisitas->setValue(Dataconsulta, dia())
                        && m_tbVisitas->setValue(Horaconsulta, hora)
                        && m_tbVisitas->setValue(Codpaciente, double(patient.code))
                        && m_tbVisitas->setValue(QStringLiteral("Nome"), patient.name)
                        && m_tbVisitas->setValue(QStringLiteral("Tel1"), patient.tel1)
                        && m_tbVisitas->setValue(QStringLiteral("Tel2"), patient.tel2)
                        && m_tbVisitas->setValue(Realizada, Nao) && m_tbVisitas->post();
    if (!posted) {
        *error = QStringLiteral("Não foi possível gravar a visita: ") + m_tbVisitas->lastError().text;
        // Drops the half-filled insert so the cursor is back to browsing.
        m_tbVisitas->cancel();
    }
    return posted;
}

// The registry's cursor is opened at the first booking or change, not with the window: opening it
// starts the numbering of a table that may hold a million patients, which the window never needs.
bool TFormConsultas::openPatients(QString *error)
{
    // Opened once, and reused by every later write.
    if (m_tbPacientes->isOpen())
        return true;
    if (m_tbPacientes->setOrderByFields(CodCliente) && m_tbPacientes->open())
        return true;
    *error = QStringLiteral("Não foi possível abrir o cadastro de pacientes: ") + m_tbPacientes->lastError().text;
    return false;
}

bool TFormConsultas::writePatient(qint64 code, const QVariantMap &values, QString *error)
{
    if (!openPatients(error))
        return false;
    if (!m_tbPacientes->findKey({code})) {
        // The patient was not found but nothing failed: the patient no longer exists, and the
        // write counts as done.
        if (!m_tbPacientes->lastError().isError())
            return true;
        *error = QStringLiteral("Não foi possível ler o paciente: ") + m_tbPacientes->lastError().text;
        return false;
    }
    if (!m_tbPacientes->edit()) {
        const DataError refused = m_tbPacientes->lastError();
        *error = refused.kind == DataError::Kind::Locked ? RecordInUse
                                                         : QStringLiteral("Não foi possível alterar o paciente: ")
                                                               + refused.text;
        return false;
    }
    // Stops at the first field that cannot be set; the `lastError` check below then catches it and
    // cancels.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!m_tbPacientes->setValue(it.key(), it.value()))
            break;
    }
    if (!m_tbPacientes->lastError().isError() && m_tbPacientes->post())
        return true;
    *error = QStringLiteral("Não foi possível gravar as datas de visita do paciente: ")
             + m_tbPacientes->lastError().text;
    // Cancelling drops the partial edit, so no half-updated row stays in edit state.
    m_tbPacientes->cancel();
    return false;
}

bool TFormConsultas::visitDate(qint64 code, qint64 leftOut, bool done, const QDate &from, bool latest,
                               QVariant *date, QString *error)
{
    Query visits(m_database, QStringLiteral("visitas"));
    // Example: for a booked visit being cancelled, this finds the patient's visits not done, other
    // than this `Controle`, dated from today on, in ascending order.
    Condition condition = Condition::equals(Codpaciente, double(code)) && Condition::notEquals(Controle, leftOut)
                          && Condition::equals(Realizada, done ? Sim : Nao);
    if (from.isValid())
        condition = condition && Condition::greaterOrEqual(Dataconsulta, from);
    visits.where(condition).orderBy({Dataconsulta, Horaconsulta},
                                    latest ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (!visits.exec(error))
        return false;
    // No visit: no value, which empties the patient's date.
    *date = visits.next() ? visits.value(Dataconsulta) : QVariant();
    // An empty `lastError` means the read ended normally, whether or not a row was found.
    if (visits.lastError().isEmpty())
        return true;
    *error = visits.lastError();
    return false;
}

void TFormConsultas::btDesmarcarClick()
{
    if (m_tbVisitas->isEmpty())
        return;
    if (Confirma(QStringLiteral("Confirma o cancelamento desta visita ?"), this) != QMessageBox::Yes)
        return;
    // These are read before the transaction, because the row is deleted inside it.
    const qint64 code = m_tbVisitas->value(Codpaciente).toLongLong();
    const qint64 controle = m_tbVisitas->value(Controle).toLongLong();
    const bool realizada = m_tbVisitas->value(Realizada).toString() == Sim;
    // The dates the patient keeps once this visit is gone: the next booked visit from today on, or the
    // last visit that took place.
    QVariant remaining;
    QString error;
    // Cancelling a visit that took place looks back for the latest other done visit. Cancelling a
    // booked visit looks for the next other booked visit from today on.
    const bool found = realizada ? visitDate(code, controle, true, {}, true, &remaining, &error)
                                 : visitDate(code, controle, false, Clock::today(), false, &remaining, &error);
    if (!found) {
        MostraErro(QStringLiteral("Não foi possível ler as visitas do paciente: ") + error, this);
        return;
    }
    inTransaction([&](QString *failure) {
        // Only the date the cancelled visit could have set is rewritten; an empty `remaining`
        // empties that field.
        if (!writePatient(code, {{realizada ? UltimaVisita : ProximaVisita, remaining}}, failure))
            return false;
        if (m_tbVisitas->deleteRecord())
            return true;
        *failure = QStringLiteral("Não foi possível excluir a visita: ") + m_tbVisitas->lastError().text;
        return false;
    });
    if (realizada)
        m_mskHora->clear();
}

void TFormConsultas::btConfirmarClick()
{
    // A day with no visits has nothing to confirm.
    if (m_tbVisitas->isEmpty())
        return;
    if (Confirma(QStringLiteral("Confirma a realização desta visita ?"), this) != QMessageBox::Yes)
        return;
    const qint64 code = m_tbVisitas->value(Codpaciente).toLongLong();
    const qint64 controle = m_tbVisitas->value(Controle).toLongLong();
    const QDate day = m_tbVisitas->value(Dataconsulta).toDate();
    // A visit confirmed late does not move the last visit back, and another booking stays the next one.
    QVariant lastDone;
    QVariant nextBooked;
    QString error;
    // Both dates leave out this visit. Reading them before the transaction keeps the transaction
    // down to the writes.
    if (!visitDate(code, controle, true, {}, true, &lastDone, &error)
        || !visitDate(code, controle, false, Clock::today(), false, &nextBooked, &error)) {
        MostraErro(QStringLiteral("Não foi possível ler as visitas do paciente: ") + error, this);
        return;
    }
    // If a later visit was already confirmed as done, that later date stays. An empty `lastDone`
    // gives an invalid date, which compares lower than any valid day, so `day` is kept.
    const QDate ultima = std::max(day, lastDone.toDate());
    inTransaction([&](QString *failure) {
        if (!editGuarded(*m_tbVisitas, RecordInUse, this)) {
            // The error is cleared so `inTransaction` adds no message of its own; the rollback
            // still runs.
            failure->clear();
            return false;
        }
        if (!m_tbVisitas->setValue(Realizada, Sim) || !m_tbVisitas->post()) {
            *failure = QStringLiteral("Não foi possível confirmar a visita: ") + m_tbVisitas->lastError().text;
            m_tbVisitas->cancel();
            return false;
        }
        // Writes both dates at once; an empty `nextBooked` empties `ProximaVisita`.
        return writePatient(code, {{UltimaVisita, ultima}, {ProximaVisita, nextBooked}}, failure);
    });
}

bool TFormConsultas::inTransaction(const std::function<bool(QString *error)> &writes)
{
    Transaction transaction(m_database);
    QString error;
    // When `begin` fails, no writes run, but the cursors are still reread and the error is shown.
    bool ok = transaction.begin(&error);
    if (ok) {
        ok = writes(&error);
        if (ok)
            ok = transaction.commit(&error);
        else
            transaction.rollback();
    }
    // Runs on success and on failure, so the grid and cursors always show what the database now
    // holds.
    rereadAfterWrite();
    // An empty error means the failing step has already told the user, so nothing more is shown.
    if (!ok && !error.isEmpty()) {
        if (error == RecordInUse)
            Mensagem(error, this);
        else
            MostraErro(error, this);
    }
    return ok;
}

void TFormConsultas::rereadAfterWrite()
{
    // After a rollback the cursors would still show what they wrote; the search window shows the new
    // dates in any case.
    m_tbVisitas->refresh();
    if (m_tbPacientes->isOpen())
        m_tbPacientes->refresh();
    // The search cursor is refreshed only while it is browsing, so a row being edited there is
    // left alone.
    if (m_searchPatients && m_searchPatients->state() == TableCursor::State::Browse)
        m_searchPatients->refresh();
}

void TFormConsultas::btAgendaClick()
{
    // Previews the agenda report for the selected day; the report object lasts only for this call.
    TFormQRAgenda(m_database, dia()).preview(this);
}
