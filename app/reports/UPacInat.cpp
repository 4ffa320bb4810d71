/*
 * Lists the patients whose last visit is earlier than a reference date and prints that selection
 * as a report or as address labels. PatientListWindow supplies the grid, the listing and the key
 * handling. This window adds the date box, a read-only count and the buttons. Selecionar has to
 * run first, because both print buttons use m_listing as the last selection left it. The report
 * also receives the date the box holds at the moment of printing.
 */
#include "reports/UPacInat.h"

#include "kit/Accessibility.h"
#include "kit/Clock.h"
#include "kit/FormLayout.h"
#include "kit/GridWidth.h"
#include "kit/KeyPreview.h"
#include "reports/DatePicker.h"
#include "reports/UETQInativos.h"
#include "reports/UQRPacInat.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Kit;
using namespace Data;

// Grid columns as field and caption; the two date columns carry a third flag set to true.
TFormPacInat::TFormPacInat(Database &database, QWidget *parent)
    : PatientListWindow(database, {QStringLiteral("Cliente")},
                        {{QStringLiteral("CodCliente"), QStringLiteral("Prontuário")},
                         {QStringLiteral("Cliente"), QStringLiteral("Paciente")},
                         {QStringLiteral("UltimaVisita"), QStringLiteral("Última visita"), true},
                         {QStringLiteral("DataCadastro"), QStringLiteral("Cadastro"), true},
                         {QStringLiteral("Tel1"), QStringLiteral("Telefone #1")},
                         {QStringLiteral("Tel2"), QStringLiteral("Telefone #2")},
                         {QStringLiteral("Email"), QStringLiteral("E-mail")}},
                        parent)
{
    setObjectName(QStringLiteral("FormPacInat"));
    setWindowTitle(QStringLiteral("Pacientes inativos"));

    m_dataRef = datePicker("DataRef", this);
    m_dataRef->setDate(Clock::today());
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setReadOnly(true);
    // Wide enough for eight zero digits plus 16 pixels, which holds the six-digit count shown in
    // it.
    m_edit1->setMaximumWidth(m_edit1->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16);
    m_bitBtn1 = Layouting::pushButton("BitBtn1", QStringLiteral("&Selecionar"), this);
    m_btImprimir = Layouting::pushButton("btImprimir", QStringLiteral("&Relatório"), this);
    m_speedButton3 = Layouting::pushButton("SpeedButton3", QStringLiteral("&Etiquetas"), this);
    m_btFechar = Layouting::pushButton("btFechar", QStringLiteral("&Fechar"), this);
    connect(m_bitBtn1, &QPushButton::clicked, this, &TFormPacInat::BitBtn1Click);
    connect(m_btImprimir, &QPushButton::clicked, this, &TFormPacInat::btImprimirClick);
    connect(m_speedButton3, &QPushButton::clicked, this, &TFormPacInat::SpeedButton3Click);
    connect(m_btFechar, &QPushButton::clicked, this, [this] { m_keys->closeWindow(); });

    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    GridWidth::setWidths(m_grid, {85, 260, 90, 90, 100, 100});
    using namespace Layouting;
    Column{
        Row{Form{"Data:", m_dataRef}, Form{"Selecionados:", m_edit1}, Stretch()},
        m_grid,
        Row{m_bitBtn1, m_btImprimir, m_speedButton3, Stretch(), m_btFechar},
    }.attachTo(this);
    Accessibility::nameControls(this);
    resize(960, 500);
}

void TFormPacInat::showEvent(QShowEvent *event)
{
    PatientListWindow::showEvent(event);
    // Focus goes to the date after the base class has handled the show, so the user can type a
    // date at once.
    m_dataRef->setFocus();
}

void TFormPacInat::BitBtn1Click()
{
    // The comparison is strict: with a reference date of 10/03, a visit on 09/03 is selected and a
    // visit on 10/03 is not.
    m_listing.select(Condition::less(QStringLiteral("UltimaVisita"), m_dataRef->date()));
    // A negative result leaves the counter as it was; otherwise the count is padded to six digits,
    // so 42 shows as 000042.
    const int found = showSelection();
    if (found >= 0)
        m_edit1->setText(QStringLiteral("%1").arg(found, 6, 10, QLatin1Char('0')));
}

void TFormPacInat::btImprimirClick()
{
    // The date is read again here, not kept from the selection, so the report gets whatever the
    // box holds now.
    TFormQRPacInat(m_listing, m_dataRef->date()).preview(this);
}

void TFormPacInat::SpeedButton3Click()
{
    // The labels need only the listing, not the reference date.
    TFormETQInativos(m_listing).preview(this);
}
