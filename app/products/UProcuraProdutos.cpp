/*
 * Implements the product search tool window, a single upper-case edit whose Enter key searches the
 * product cursor it was given. The static procura holds the search rule, so it can be used without
 * the window. editProcuraEnter only wraps procura with the failure message and closes the window
 * afterwards.
 */
#include "products/UProcuraProdutos.h"

#include "data/TableCursor.h"
#include "kit/Accessibility.h"
#include "kit/FormLayout.h"
#include "kit/KeyPreview.h"
#include "kit/MostraFalha.h"
#include "kit/RotinasGerais.h"
#include "kit/UpperLineEdit.h"

using namespace Kit;
using namespace Data;

TFormProcuraProdutos::TFormProcuraProdutos(TableCursor *produtos, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_produtos(produtos)
{
    setObjectName(QStringLiteral("FormProcuraProdutos"));
    // WA_DeleteOnClose together with close() after a search means the window frees itself once a
    // search has run.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Procurar Produtos"));

    m_edProcura = new UpperLineEdit(40, this);
    m_edProcura->setObjectName(QStringLiteral("edProcura"));
    m_keys = new KeyPreview(this);
    m_keys->setEnterAction(m_edProcura, [this] { editProcuraEnter(); });

    using namespace Layouting;
    Column{Form{"Descrição/Código de Barras:", m_edProcura}}.attachTo(this);
    Accessibility::nameControls(this);
    m_edProcura->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    resize(sizeHint());
}

bool TFormProcuraProdutos::procura(TableCursor &produtos, const QString &texto)
{
    // isEmpty is tested first because front() must not be called on an empty QString. An empty
    // text falls to the Descricao order.
    const bool codigo = !texto.isEmpty() && texto.front() >= QLatin1Char('0') && texto.front() <= QLatin1Char('9');
    const QString ordem = codigo ? QStringLiteral("CodBarra") : QStringLiteral("Descricao");
    return produtos.setOrderByFields(ordem) && produtos.findNearest({texto});
}

void TFormProcuraProdutos::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_edProcura->setFocus();
}

void TFormProcuraProdutos::editProcuraEnter()
{
    // m_produtos is a QPointer, so it becomes null if the cursor is destroyed while the window is
    // open. In that case Enter just closes the window.
    if (m_produtos && !procura(*m_produtos, m_edProcura->text())) {
        MostraFalha(QStringLiteral("procurar o produto"), m_produtos->lastError().text, this);
        return;
    }
    close();
}
