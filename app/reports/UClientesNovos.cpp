/*
 * Lists patients whose registration date lies in a chosen range, shows the count and offers
 * printing. Each time the window is shown, both dates reset to today. Selecionar checks the date
 * order, sets the range condition on the listing and writes the zero-padded count from
 * showSelection into a read-only box. Imprimir prints the current listing with the dates now in
 * the pickers.
 */
#include "reports/UClientesNovos.h"

#include "kit/Accessibility.h"
#include "kit/Clock.h"
#include "kit/FormLayout.h"
#include "kit/GridWidth.h"
#include "kit/KeyPreview.h"
#include "kit/RotinasGerais.h"
#include "reports/DatePicker.h"
#include "reports/UQRPacNovos.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Kit;
using namespace Data;

TFormQRClientesNovos::TFormQRClientesNovos(Database &database, QWidget *parent)
    : PatientListWindow(database, {QStringLiteral("Cliente")},
                        {{QStringLiteral("DataCadastro"), QStringLiteral("Data"), true},
                         {QStringLiteral("CodCliente"), QStringLiteral("Prontuário")},
                         {QStringLiteral("Cliente"), QStringLiteral("Paciente")},
                         {QStringLiteral("Tel1"), QStringLiteral("Telefone 1")},
                         {QStringLiteral("Tel2"), QStringLiteral("Telefone 2")},
                         {QStringLiteral("Bairro"), QStringLiteral("Bairro")}},
                        parent)
{
    setObjectName(QStringLiteral("FormQRClientesNovos"));
    setWindowTitle(QStringLiteral("Pacientes novos"));

    m_dataInicio = datePicker("DataInicio", this);
    m_dataFim = datePicker("DataFim", this);
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setReadOnly(true);
    // Wide enough for seven zeros plus 16 px, which leaves room for the five-digit total.
    m_edit1->setMaximumWidth(m_edit1->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    m_bitBtn1 = Layouting::pushButton("BitBtn1", QStringLiteral("&Selecionar"), this);
    m_btImprimir = Layouting::pushButton("btImprimir", QStringLiteral("I&mprimir"), this);
    m_btFechar = Layouting::pushButton("btFechar", QStringLiteral("&Fechar"), this);
    connect(m_bitBtn1, &QPushButton::clicked, this, &TFormQRClientesNovos::BitBtn1Click);
    connect(m_btImprimir, &QPushButton::clicked, this, &TFormQRClientesNovos::btImprimirClick);
    // Closing goes through the key handler rather than through close() directly.
    connect(m_btFechar, &QPushButton::clicked, this, [this] { m_keys->closeWindow(); });
    // F11 acts as the print button.
    m_keys->bindKey(Qt::Key_F11, m_btImprimir);

    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    GridWidth::setWidths(m_grid, {85, 85, 280, 100, 100});
    using namespace Layouting;
    Column{
        Row{Form{"Início:", m_dataInicio}, Form{"Fim:", m_dataFim}, Form{"Total:", m_edit1}, Stretch()},
        m_grid,
        Row{m_bitBtn1, m_btImprimir, Stretch(), m_btFechar},
    }.attachTo(this);
    Accessibility::nameControls(this);
    resize(860, 500);
}

void TFormQRClientesNovos::showEvent(QShowEvent *event)
{
    PatientListWindow::showEvent(event);
    // Runs on every show, so a window that is hidden and shown again loses its date range.
    m_dataInicio->setDate(Clock::today());
    m_dataFim->setDate(Clock::today());
    m_dataInicio->setFocus();
}

void TFormQRClientesNovos::BitBtn1Click()
{
    const QDate inicio = m_dataInicio->date();
    const QDate fim = m_dataFim->date();
    // Equal dates pass, which selects a single day.
    if (inicio > fim) {
        Mensagem(QStringLiteral("A data final tem que ser maior ou igual a data inicial !"), this);
        m_dataFim->setFocus();
        return;
    }
    m_listing.select(Condition::between(QStringLiteral("DataCadastro"), inicio, fim));
    const int found = showSelection();
    if (found >= 0)
        m_edit1->setText(QStringLiteral("%1").arg(found, 5, 10, QLatin1Char('0')));
}

void TFormQRClientesNovos::btImprimirClick()
{
    // Takes the dates now in the pickers, not the ones used by the last Selecionar.
    TFormQRPacNovos(m_listing, m_dataInicio->date(), m_dataFim->date()).preview(this);
}
