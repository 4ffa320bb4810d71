/*
 * Builds a fixed-size, always-on-top dialog where the user picks one entry of PatientSelection's
 * list in a radio group, then previews either the patient list or the address labels for that
 * entry. Each radio button's group id is its index in that list, so tipo() hands the index
 * straight to TFormQRPac or TFormETQPac. After each preview the dialog stays open and keeps any
 * page total the preview reports in TotalPaginas. It frees itself once closed.
 */
#include "reports/UFiltroPac.h"

#include "kit/Accessibility.h"
#include "kit/FormLayout.h"
#include "kit/KeyPreview.h"
#include "reports/PatientSelection.h"
#include "reports/UETQPac.h"
#include "reports/UQRPac.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Kit;
using namespace Data;

using namespace Layouting;

TFormFiltroPac::TFormFiltroPac(Database &database, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , m_database(database)
{
    setObjectName(QStringLiteral("FormFiltroPac"));
    // The dialog is freed when Cancelar closes it, so a caller must not use its pointer after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Listagem de pacientes"));

    auto rgTipo = new QGroupBox(QStringLiteral("Selecione o tipo de doença..."));
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    auto items = new QVBoxLayout(rgTipo);
    m_rgTipo = new QButtonGroup(this);
    const QStringList choices = PatientSelection::items();
    for (int index = 0; index < choices.size(); ++index) {
        auto item = new QRadioButton(choices.at(index));
        item->setObjectName(QStringLiteral("rgTipo%1").arg(index));
        // The id is the item's index in PatientSelection::items(), which is the value checkedId()
        // returns in tipo().
        m_rgTipo->addButton(item, index);
        items->addWidget(item);
    }
    // The first entry starts checked, so tipo() gives an index even if the user clicks a print
    // button straight away.
    m_rgTipo->button(0)->setChecked(true);

    auto relatorio = new QPushButton(QStringLiteral("&Relatório"));
    relatorio->setObjectName(QStringLiteral("BitBtn1"));
    auto etiquetas = new QPushButton(QStringLiteral("&Etiquetas"));
    etiquetas->setObjectName(QStringLiteral("BitBtn3"));
    auto cancelar = new QPushButton(QStringLiteral("&Cancelar"));
    cancelar->setObjectName(QStringLiteral("BitBtn2"));
    connect(relatorio, &QPushButton::clicked, this, &TFormFiltroPac::BitBtn1Click);
    connect(etiquetas, &QPushButton::clicked, this, &TFormFiltroPac::BitBtn3Click);
    connect(cancelar, &QPushButton::clicked, this, &QWidget::close);

    Column{rgTipo, Row{relatorio, etiquetas, cancelar}}.attachTo(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    new KeyPreview(this);
    Accessibility::nameControls(this);
}

int TFormFiltroPac::tipo() const
{
    return m_rgTipo->checkedId();
}

void TFormFiltroPac::BitBtn1Click()
{
    TFormQRPac report(m_database, tipo());
    // The preview returns a page total only sometimes; without one, TotalPaginas keeps the count
    // from the previous preview.
    if (const PrintProcedure::PageTotal total = report.preview(this))
        TotalPaginas = *total;
}

void TFormFiltroPac::BitBtn3Click()
{
    TFormETQPac labels(m_database, tipo());
    if (const PrintProcedure::PageTotal total = labels.preview(this))
        TotalPaginas = *total;
}
