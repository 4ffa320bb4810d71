/*
 * Lists patients by birth month and prints the list as a report or as labels. The base
 * PatientListWindow supplies the listing, grid and key handling. This window sets a month
 * condition on the listing, has showSelection fill the grid and count the rows, and writes that
 * count into the group box title. The month comes from an editable combo whose text is matched
 * against the twelve names without regard to case. Both print buttons use whatever the listing
 * last selected.
 */
#include "reports/UAniv.h"

#include "kit/Accessibility.h"
#include "kit/FormLayout.h"
#include "kit/GridWidth.h"
#include "kit/KeyPreview.h"
#include "kit/RotinasGerais.h"
#include "reports/UETQAniv.h"
#include "reports/UQRAniv.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

using namespace Kit;
using namespace Data;

namespace {

// Builds a text-only tool button with an object name; the search button switches itself to
// icon-only afterwards.
QToolButton *speedButton(const char *name, const QString &caption, QWidget *parent)
{
    auto button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

TFormAniv::TFormAniv(Database &database, QWidget *parent)
    : PatientListWindow(database, {QStringLiteral("Nascimento")},
                        {{QStringLiteral("CodCliente"), QStringLiteral("Prontuário")},
                         {QStringLiteral("Cliente"), QStringLiteral("Paciente")},
                         {QStringLiteral("Nascimento"), QStringLiteral("Data Nascimento"), true}},
                        parent)
{
    setObjectName(QStringLiteral("FormAniv"));
    setWindowTitle(QStringLiteral("Aniversariantes"));

    m_comboMes = new QComboBox(this);
    m_comboMes->setObjectName(QStringLiteral("ComboMes"));
    // Editable so a month can be typed, but typed text is never added as a new item.
    m_comboMes->setEditable(true);
    m_comboMes->setInsertPolicy(QComboBox::NoInsert);
    m_comboMes->addItems(meses());
    m_comboMes->setCurrentIndex(0);
    m_speedButton1 = speedButton("SpeedButton1", QString(), this);
    m_speedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_speedButton1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_speedButton1->setToolTip(QStringLiteral("Procurar"));
    m_speedButton1->setAccessibleName(QStringLiteral("Procurar"));
    m_speedButton2 = speedButton("SpeedButton2", QStringLiteral("&Relatório"), this);
    m_speedButton3 = speedButton("SpeedButton3", QStringLiteral("&Etiquetas"), this);
    connect(m_speedButton1, &QToolButton::clicked, this, &TFormAniv::SpeedButton1Click);
    connect(m_speedButton2, &QToolButton::clicked, this, &TFormAniv::SpeedButton2Click);
    connect(m_speedButton3, &QToolButton::clicked, this, &TFormAniv::SpeedButton3Click);
    // Enter in the month box runs the same search as the button.
    m_keys->setEnterAction(m_comboMes, [this] { SpeedButton1Click(); });

    m_grid->setObjectName(QStringLiteral("GradeAniv"));
    GridWidth::setWidths(m_grid, {90, 330});
    using namespace Layouting;
    // Titled with a total of 0 until a selection has been counted.
    m_gbGrade = group(totalText(0), Column{m_grid}, QStringLiteral("gbGrade"));
    Column{
        Row{"Selecione o mês:", m_comboMes, m_speedButton1, Stretch(), m_speedButton2, m_speedButton3},
        m_gbGrade,
    }.attachTo(this);
    Accessibility::nameControls(this);
    resize(620, 480);

    // Every patient until the first search, with their true number rather than a placeholder.
    m_listing.selectAll();
    // A negative result leaves the title at 0.
    const int everybody = showSelection();
    if (everybody >= 0)
        m_gbGrade->setTitle(totalText(everybody));
}

QStringList TFormAniv::meses()
{
    return {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"), QStringLiteral("Abril"),
            QStringLiteral("Maio"),    QStringLiteral("Junho"),     QStringLiteral("Julho"), QStringLiteral("Agosto"),
            QStringLiteral("Setembro"), QStringLiteral("Outubro"),  QStringLiteral("Novembro"),
            QStringLiteral("Dezembro")};
}

QString TFormAniv::totalText(int patients)
{
    return QStringLiteral(" Total de pacientes encontrados: ") + QString::number(patients) + QLatin1Char(' ');
}

void TFormAniv::showEvent(QShowEvent *event)
{
    PatientListWindow::showEvent(event);
    m_comboMes->setFocus();
}

int TFormAniv::mesEscolhido() const
{
    // Trimmed and compared without regard to case, so " março " or "MARÇO" gives 3; text that
    // matches no name gives 0.
    const QString typed = m_comboMes->currentText().trimmed();
    const QStringList names = meses();
    for (int month = 0; month < names.size(); ++month) {
        if (names.at(month).compare(typed, Qt::CaseInsensitive) == 0)
            return month + 1;
    }
    return 0;
}

QString TFormAniv::nomeDoMes() const
{
    const int month = mesEscolhido();
    // Text that names no month is returned as typed.
    return month > 0 ? meses().at(month - 1) : m_comboMes->currentText().trimmed();
}

void TFormAniv::SpeedButton1Click()
{
    const int month = mesEscolhido();
    // No search runs, so the grid keeps its last selection.
    if (month == 0) {
        Mensagem(QStringLiteral("\"%1\" não é um mês: escolha um dos doze meses da lista.")
                     .arg(m_comboMes->currentText().trimmed()),
                 this);
        m_comboMes->setFocus();
        return;
    }
    m_listing.select(Condition::monthOf(QStringLiteral("Nascimento"), month));
    const int found = showSelection();
    // The title changes only when the count is not negative.
    if (found >= 0)
        m_gbGrade->setTitle(totalText(found));
}

void TFormAniv::SpeedButton2Click()
{
    // Prints the listing as last searched, together with the month now in the box; the two can
    // differ if the text was changed after searching.
    TFormQRAniv(m_listing, nomeDoMes()).preview(this);
}

void TFormAniv::SpeedButton3Click()
{
    TFormETQAniv(m_listing).preview(this);
}
