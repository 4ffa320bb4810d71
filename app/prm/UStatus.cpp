/*
 * Builds the status dialog for one questionnaire row. The constructor puts the row into editing at
 * once and binds the two radio buttons to its Status field. exec() refuses to show the dialog when
 * that editing failed. Gravar posts the row and closes, while Cancelar or Esc go through reject(),
 * which cancels the edit.
 */
#include "prm/UStatus.h"

#include "data/TableCursor.h"
#include "forms/RadioGroupBinding.h"
#include "kit/FormLayout.h"
#include "kit/KeyPreview.h"
#include "kit/MostraFalha.h"
#include "kit/RotinasGerais.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Kit;
using namespace Data;
using namespace Forms;

// These strings are both the radio captions and the values the binding stores in Status, so
// changing one changes what is written to the table.
const QString TFormStatus::EmAndamento = QStringLiteral("Em andamento");
const QString TFormStatus::Finalizado = QStringLiteral("Finalizado");

// Leaving out the close hint removes the close box, so the dialog can only be closed through
// Gravar, Cancelar or Esc.
TFormStatus::TFormStatus(TableCursor *header, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_header(header)
{
    setObjectName(QStringLiteral("FormStatus"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Trocar status"));

    auto group = new QGroupBox(QStringLiteral(" Status "), this);
    group->setObjectName(QStringLiteral("dbStatus"));
    m_emAndamento = new QRadioButton(EmAndamento, group);
    m_emAndamento->setObjectName(QStringLiteral("rbEmAndamento"));
    m_finalizado = new QRadioButton(Finalizado, group);
    m_finalizado->setObjectName(QStringLiteral("rbFinalizado"));
    auto choices = new QVBoxLayout(group);
    choices->addWidget(m_emAndamento);
    choices->addWidget(m_finalizado);

    m_btGravar = Layouting::pushButton("btGravar", QStringLiteral("&Gravar"), this);
    m_btCancelar = Layouting::pushButton("btCancelar", QStringLiteral("&Cancelar"), this);
    connect(m_btGravar, &QPushButton::clicked, this, &TFormStatus::btGravarClick);
    connect(m_btCancelar, &QPushButton::clicked, this, &TFormStatus::reject);

    using namespace Layouting;
    Column{group, Row{Stretch(), m_btGravar, m_btCancelar}}.attachTo(this);

    m_keys = new KeyPreview(this);
    m_keys->setEscapeAction([this] { reject(); });

    // With no header, m_editing stays false and exec() returns Rejected.
    if (m_header) {
        m_editing = m_header->edit();
        // A locked row only gets its message shown, while any other refusal is reported as a
        // failure to change the status. The binding is created even when editing failed, but
        // exec() then never shows the dialog.
        if (!m_editing && m_header->lastError().kind == DataError::Kind::Locked)
            MostraErro(m_header->lastError().text, parent);
        else if (!m_editing)
            MostraFalha(QStringLiteral("trocar o status do questionário"), m_header->lastError().text, parent);
        m_binding = new RadioGroupBinding(m_header, QStringLiteral("Status"),
                                          {{m_emAndamento, EmAndamento}, {m_finalizado, Finalizado}}, this);
    }
    m_emAndamento->setFocus();
}

int TFormStatus::exec()
{
    // The dialog was never shown, so its delete-on-close never runs and deleteLater frees it
    // instead; reject() is not called because no edit is open.
    if (!m_editing) {
        // Nothing to change: the questionnaire is in use elsewhere.
        deleteLater();
        return Rejected;
    }
    return QDialog::exec();
}

void TFormStatus::btGravarClick()
{
    // When the post fails, the dialog stays open with the choice still in it, so Gravar can be
    // tried again or Cancelar can drop it.
    if (m_header && !m_header->post()) {
        MostraFalha(QStringLiteral("gravar o status do questionário"), m_header->lastError().text, this);
        return;
    }
    accept();
}

void TFormStatus::reject()
{
    // m_header is a QPointer, so a cursor destroyed while the dialog is open is skipped here
    // rather than cancelled.
    if (m_header)
        m_header->cancel();
    QDialog::reject();
}
