/*
 * A read-only strip showing the current patient row. Four edits that take no focus and a close
 * button are laid out in two rows. fill() loads them from the patient cursor on demand. The cursor
 * is held through a QPointer, so once it is deleted fill() does nothing.
 */
#include "clinical/PatientHeader.h"

#include "data/TableCursor.h"
#include "kit/FormLayout.h"
#include "kit/RotinasGerais.h"

#include <QDate>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Kit;
using namespace Data;

namespace {
QLineEdit *readOnlyEdit(const char *name, int characters, QWidget *parent)
{
    auto edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    // The minimum width is two thirds of the width of 'M' per character, plus 12. With a 12 px
    // 'M', 40 characters give 332 px.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * characters * 2 / 3 + 12);
    return edit;
}
} // namespace

PatientHeader::PatientHeader(TableCursor *patient, QWidget *parent)
    : QWidget(parent)
    , m_patient(patient)
{
    setObjectName(QStringLiteral("PainelPaciente"));
    m_paciente = readOnlyEdit("edPaciente", 40, this);
    m_idade = readOnlyEdit("edIdade", 28, this);
    m_telefones = readOnlyEdit("edTelefones", 26, this);
    m_prontuario = readOnlyEdit("edProntuario", 7, this);
    m_btFechar = Layouting::pushButton("btFechar", QStringLiteral("Esc-Fechar"), this);
    m_btFechar->setFocusPolicy(Qt::NoFocus);
    using namespace Layouting;
    Column{Row{"Paciente:", m_paciente, "Idade:", m_idade},
           Row{"Telefones:", m_telefones, "Prontuário:", m_prontuario, Stretch(), m_btFechar}}
        .attachTo(this);
    // layout() exists only once attachTo has installed it. Zero margins keep the strip flush with
    // the window around it.
    layout()->setContentsMargins(0, 0, 0, 0);
    m_paciente->setAccessibleName(QStringLiteral("Paciente"));
    m_idade->setAccessibleName(QStringLiteral("Idade"));
    m_telefones->setAccessibleName(QStringLiteral("Telefones"));
    m_prontuario->setAccessibleName(QStringLiteral("Prontuário"));
}

void PatientHeader::fill(bool withAge)
{
    if (!m_patient)
        return;
    m_paciente->setText(m_patient->value(QStringLiteral("Cliente")).toString());
    QStringList telefones;
    // Blank phone numbers are dropped, so a single phone shows alone and two read "a / b".
    for (const char *field : {"Tel1", "Tel2"}) {
        const QString telefone = m_patient->value(QLatin1String(field)).toString().trimmed();
        if (!telefone.isEmpty())
            telefones << telefone;
    }
    m_telefones->setText(telefones.join(QStringLiteral(" / ")));
    const QVariant codigo = m_patient->value(QStringLiteral("CodCliente"));
    // The record number is padded to five digits, so 42 reads "00042". A null code leaves the
    // field blank rather than "00000".
    m_prontuario->setText(codigo.isNull() ? QString() : QStringLiteral("%1").arg(codigo.toInt(), 5, 10, QLatin1Char('0')));
    const QDate nascimento = m_patient->value(QStringLiteral("Nascimento")).toDate();
    // The age is cleared when it is not asked for or the birth date is invalid, so no stale age
    // stays on screen.
    m_idade->setText(withAge && nascimento.isValid() ? IdadeExtenso(nascimento) : QString());
}
