/*
 * Runs the dialog that offers the patient's printable forms as radio buttons. The items list, the
 * button ids and create's cases share one index. A click on Imprimir makes a fresh report through
 * create, prints it, keeps its page total and the text choice in public fields, and closes the
 * dialog, which deletes itself on close.
 */
#include "reports/USelecaoFormulario.h"

#include "kit/Accessibility.h"
#include "kit/FormLayout.h"
#include "kit/KeyPreview.h"
#include "reports/UQRAutorizacao.h"
#include "reports/UQRCapaAcompanhamento.h"
#include "reports/UQRCapaAnamnese.h"
#include "reports/UQRCapaPRM.h"
#include "reports/UQRCuidadosMedic.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Kit;
using namespace Data;

using namespace Layouting;

namespace {

// The position of each text is both its radio button id and the case that create takes, so
// reordering here changes which report an item prints.
const char *const Items[] = {
    "Autorização de coleta de dados", "Cuidados com os medicamentos",    "Modo de uso dos medicamentos",
    "Capa da pasta de acompanhamento", "Capa da Anamnese",               "Capa do PRM",
};

}

QStringList TFormSelecaoForm::items()
{
    QStringList list;
    for (const char *item : Items)
        list.append(QString::fromUtf8(item));
    return list;
}

std::unique_ptr<FramedDocument> TFormSelecaoForm::create(int index, Database &database, const QVariant &codCliente,
                                                         int *TipoTexto)
{
    switch (index) {
    case 0:
        return std::make_unique<TFormQRAutorizacao>(database, codCliente);
    case 1:
    case 2:
        *TipoTexto = index == 1 ? 1 : 3;
        return std::make_unique<TFormQRCuidadosMedic>(database, codCliente, *TipoTexto);
    case 3:
        return std::make_unique<TFormQRCapaAcompanhamento>(database, codCliente);
    case 4:
        return std::make_unique<TFormQRCapaAnamnese>(database, codCliente);
    case 5:
        return std::make_unique<TFormQRCapaPRM>(database, codCliente);
    default:
        // Any other index, such as -1 from checkedId with nothing checked, yields no report.
        return nullptr;
    }
}

TFormSelecaoForm::TFormSelecaoForm(Database &database, const QVariant &codCliente, QWidget *parent)
    : QDialog(parent)
    , m_database(database)
    , m_codCliente(codCliente)
{
    setObjectName(QStringLiteral("FormSelecaoForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Impressão de relatórios"));

    auto *group = new QGroupBox(QStringLiteral(" Selecione um tipo de formulário ... "));
    group->setObjectName(QStringLiteral("rgFormularios"));
    auto *choices = new QVBoxLayout(group);
    m_rgFormularios = new QButtonGroup(this);
    int id = 0;
    for (const QString &item : items()) {
        auto *choice = new QRadioButton(item, group);
        choice->setObjectName(QStringLiteral("rgFormularios%1").arg(id));
        choices->addWidget(choice);
        m_rgFormularios->addButton(choice, id++);
    }
    // The first item starts checked, so checkedButton() in showEvent and checkedId() in the click
    // have a button.
    m_rgFormularios->button(0)->setChecked(true);

    QPushButton *imprimir = pushButton("btImprimir", QStringLiteral("&Imprimir"), this);
    QPushButton *cancelar = pushButton("btCancelar", QStringLiteral("&Cancelar"), this);
    connect(imprimir, &QPushButton::clicked, this, &TFormSelecaoForm::btImprimirClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    Column{group, Row{Stretch(), imprimir, cancelar}}.attachTo(this);
    // The dialog takes the fixed size of its layout's hint and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    new KeyPreview(this);
    Accessibility::nameControls(this);
}

void TFormSelecaoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus is set after the base class has shown the dialog, on whichever choice is checked.
    m_rgFormularios->checkedButton()->setFocus();
}

// TotalPaginas changes only when print returns a page total. The dialog accepts in every case,
// even when create gave no report.
void TFormSelecaoForm::btImprimirClick()
{
    // A new report for every print, over the data of this moment.
    if (const std::unique_ptr<FramedDocument> report =
            create(m_rgFormularios->checkedId(), m_database, m_codCliente, &TipoTexto))
        if (const PrintProcedure::PageTotal total = report->print(this))
            TotalPaginas = *total;
    accept();
}
