/*
 * A tool window that sets one Status value on every product whose CodClass matches the line chosen
 * in the combo box. The constructor fills the combo from the linhas cursor. run() passes the first
 * two characters of the choice to applyStatus, which walks the products cursor, edits and posts
 * each match in batched transactions, and reports progress to the bar. The window closes itself
 * when the walk succeeds and stays open with a message when it does not.
 */
#include "products/LinhaProdutos.h"

#include "data/TableCursor.h"
#include "data/Transaction.h"
#include "kit/Accessibility.h"
#include "kit/FormLayout.h"
#include "kit/KeyPreview.h"
#include "kit/MostraFalha.h"
#include "kit/RotinasGerais.h"
#include "kit/UpperLineEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>

#include <utility>

using namespace Kit;
using namespace Data;

namespace {
// Shown when a product row cannot be edited because it is locked or refused by the engine.
const QString RecordInUse = QStringLiteral("Registro está sendo usado...!\nTente novamente!");
}

// The window stays on top as a tool window and deletes itself when closed; the produtos cursor and
// status are kept for run().
LineStatusWindow::LineStatusWindow(TableCursor *produtos, TableCursor *linhas, const QString &caption,
                                   const QString &objectName, const char *actionName, const QString &actionCaption,
                                   const QString &status, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_produtos(produtos)
    , m_status(status)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);

    m_comboLinha = new QComboBox(this);
    m_comboLinha->setObjectName(QStringLiteral("ComboLinha"));
    m_comboLinha->setEditable(true);
    // The combo can be typed in, but NoInsert keeps typed text out of its list, and typing is
    // turned to upper case to match the upper-cased names.
    m_comboLinha->setInsertPolicy(QComboBox::NoInsert);
    setUpperCaseTyping(m_comboLinha);
    m_barra = new QProgressBar(this);
    m_barra->setObjectName(QStringLiteral("Barra"));
    m_barra->setRange(0, 100);
    m_barra->setValue(0);
    m_btAcao = Layouting::pushButton(actionName, actionCaption, this);
    m_btFechar = Layouting::pushButton("btFechar", QStringLiteral("&Fechar"), this);
    connect(m_btAcao, &QPushButton::clicked, this, &LineStatusWindow::run);
    connect(m_btFechar, &QPushButton::clicked, this, &QWidget::close);

    m_keys = new KeyPreview(this);
    m_keys->bindKey(Qt::Key_Escape, m_btFechar);
    m_keys->setEnterFocus(m_comboLinha, m_btAcao);

    using namespace Layouting;
    Column{
        Form{"Linhas de produtos:", m_comboLinha},
        group(QStringLiteral("Progresso"), Column{m_barra}),
        Row{Stretch(), m_btAcao, m_btFechar},
    }.attachTo(this);
    Accessibility::nameControls(this);

    // The combo is filled before the size is set, so the window is sized for its contents and made
    // at least 380 wide.
    fillLines(linhas);
    m_comboLinha->setMinimumContentsLength(25);
    resize(sizeHint().expandedTo(QSize(380, 0)));
}

void LineStatusWindow::fillLines(TableCursor *linhas)
{
    // A null or closed cursor leaves the combo empty. Otherwise each Classificacao is upper-cased
    // and collected until a move fails or the end is reached, and the cursor is left at its end.
    QStringList names;
    if (linhas && linhas->isOpen()) {
        bool walked = linhas->first();
        while (walked && !linhas->isEmpty() && !linhas->eof()) {
            names.append(linhas->value(QStringLiteral("Classificacao")).toString().toUpper());
            walked = linhas->next();
        }
        // A failed move is reported, but the names read before it are still listed.
        if (!walked)
            MostraFalha(QStringLiteral("ler as linhas de produtos"), linhas->lastError().text, this);
    }
    names.sort(Qt::CaseInsensitive);
    m_comboLinha->addItems(names);
}

void LineStatusWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_comboLinha->setFocus();
}

// Walks produtos from the first row and changes Status on every row whose CodClass equals
// codClass. The posts are grouped into transactions of up to 250, so a stop keeps every batch
// committed before it. changed counts only the posts that are stored.
LineStatusWindow::Result LineStatusWindow::applyStatus(TableCursor &produtos, const QString &codClass,
                                                       const QString &status,
                                                       const std::function<void(int step)> &progress)
{
    Result result;
    // Each post would wait for the disk on its own; a few hundred of them are made durable together,
    // and whatever was stored before a stop is kept.
    constexpr int WritesPerTransaction = 250;
    Transaction transaction(produtos.database());
    int pending = 0;
    // The commit lambda resets pending to zero and returns true when there is no open transaction
    // or the commit works. When a commit fails, its batch is taken back out of changed and the
    // cursor is refreshed to drop the values that were not stored.
    const auto commit = [&]() {
        const int batch = std::exchange(pending, 0);
        QString error;
        if (!transaction.isActive() || transaction.commit(&error))
            return true;
        result.outcome = Result::Outcome::Failed;
        result.error = error;
        result.changed -= batch;
        produtos.refresh();
        return false;
    };
    // Pending writes are committed before stopping. The requested outcome replaces the result only
    // when that commit worked; otherwise the commit's own failure and error are returned.
    const auto stop = [&](Result::Outcome outcome, const QString &error) {
        if (commit()) {
            result.outcome = outcome;
            result.error = error;
        }
        return result;
    };

    const int total = produtos.recordCount();
    // The bar moves 2 per step, once every total/50 rows, so about 50 steps fill it. With 1000
    // rows the step comes every 20 rows. With 30 rows the step comes on every row and reaches only
    // 60 before Done sets 100, and with 120 rows run() caps it at the maximum.
    const int every = qMax(1, total / 50);
    const QString classField = QStringLiteral("CodClass");
    bool walked = produtos.first();
    for (int number = 1; walked && !produtos.isEmpty() && !produtos.eof(); ++number) {
        if (produtos.value(classField).toString() == codClass) {
            QString error;
            // A transaction is begun only when a matching row is found and none is open, so a walk
            // with no match never begins one.
            if (!transaction.isActive() && !transaction.begin(&error))
                return stop(Result::Outcome::Failed, error);
            if (!produtos.edit()) {
                const DataError refused = produtos.lastError();
                // Locked and engine refusals both count as the row being in use; anything else is
                // a failure.
                const bool inUse = refused.kind == DataError::Kind::Locked || refused.kind == DataError::Kind::Engine;
                return stop(inUse ? Result::Outcome::RecordInUse : Result::Outcome::Failed, refused.text);
            }
            if (!produtos.setValue(QStringLiteral("Status"), status) || !produtos.post()) {
                error = produtos.lastError().text;
                // The edit is cancelled before stopping, so the cursor is not left in edit mode
                // with a value that was not posted.
                produtos.cancel();
                return stop(Result::Outcome::Failed, error);
            }
            ++result.changed;
            // For example, with 600 matches the commits come after 250 and 500 and the last 100 go
            // in the final commit. If the third commit fails, changed ends at 500.
            if (++pending == WritesPerTransaction && !commit())
                return result;
        }
        if (progress && number % every == 0)
            progress(2);
        walked = produtos.next();
    }
    // A failed move stops the walk, and the rows posted before it are still committed.
    if (!walked)
        return stop(Result::Outcome::Failed, produtos.lastError().text);
    // Its result is ignored because a failed commit already sets the outcome and error itself.
    commit();
    return result;
}

void LineStatusWindow::run()
{
    if (!m_produtos || !m_produtos->isOpen())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_barra->setValue(0);
    // Only the first two characters of the chosen or typed text are compared with CodClass, so any
    // entry starting with the same two characters selects the same products.
    const QString codClass = m_comboLinha->currentText().left(2);
    // The callback keeps the bar from going past its maximum however many steps arrive.
    const Result result = applyStatus(*m_produtos, codClass, m_status, [this](int step) {
        m_barra->setValue(qMin(m_barra->maximum(), m_barra->value() + step));
    });
    QApplication::restoreOverrideCursor();
    switch (result.outcome) {
    case Result::Outcome::Done:
        // The window closes, and so deletes itself, only when the walk finished; after a refusal
        // or failure it stays open so the action can be tried again.
        m_barra->setValue(100);
        close();
        return;
    case Result::Outcome::RecordInUse:
        Mensagem(RecordInUse, this);
        return;
    case Result::Outcome::Failed:
        MostraFalha(QStringLiteral("gravar o status dos produtos da linha"), result.error, this);
        return;
    }
}
