/*
 * Implements the CRM window for one patient. It lists the patient's purchases from the crm table,
 * linked to the patient cursor by CodCliente, beside a product grid, and it records new purchases.
 * Entering a purchase follows the Enter keys: the product text searches the products, and Enter on
 * the grid takes an active product. Quantity and posology then give the duration through
 * PurchaseRules, and carência gives the next-purchase date. Saving locks the crm table for a
 * bounded wait, inserts a row built from the form and the current product, then unlocks and
 * refreshes. m_latest maps each product to its last purchase and drives the red overdue rows.
 */
#include "products/Unit7.h"

#include "data/Database.h"
#include "data/Query.h"
#include "data/TableCursor.h"
#include "forms/BloqueiaTabela.h"
#include "forms/CursorGridModel.h"
#include "kit/Accessibility.h"
#include "kit/Clock.h"
#include "kit/CurrentCellDelegate.h"
#include "kit/FormLayout.h"
#include "kit/GridWidth.h"
#include "kit/KeyPreview.h"
#include "kit/MostraFalha.h"
#include "kit/RecordButtons.h"
#include "kit/RotinasGerais.h"
#include "kit/UpperLineEdit.h"
#include "products/PurchaseRules.h"
#include "products/UQRCRM.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace {

const QString CodCliente = QStringLiteral("CodCliente");
const QString ControleCRM = QStringLiteral("ControleCRM");
const QString CodMedicamento = QStringLiteral("CodMedicamento");
const QString ProxCompra = QStringLiteral("ProxCompra");
const QString Descricao = QStringLiteral("Descricao");
const QString PreenchaProduto = QStringLiteral("Preencha o campo PRODUTO !");

// The wait lives in a function-local static, so every window shares it and setLockWaitMs changes
// it for all of them. It starts at 10000 ms.
int &lockWait()
{
    static int milliseconds = 10000;
    return milliseconds;
}

// A maxLength of 0 or less leaves QLineEdit's own limit in place.
QLineEdit *createEdit(const char *name, QWidget *parent, int maxLength = 0)
{
    auto edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// NoFocus keeps the focus chain from stopping in these display-only patient fields.
QLineEdit *createReadOnly(const char *name, QWidget *parent)
{
    QLineEdit *edit = createEdit(name, parent);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

QTableView *createGrid(const char *name, QWidget *parent)
{
    auto grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace

TFormCRM::TFormCRM(Database &database, TableCursor *tbClientes, QWidget *parent)
    : QWidget(parent)
    , m_tbClientes(tbClientes)
    , m_database(database)
{
    setObjectName(QStringLiteral("FormCRM"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("CRM"));

    if (tbClientes) {
        // The patient code is read only once, here. Later moves of tbClientes do not change
        // m_codCliente, which saving, printing and readLatestPurchases all use.
        m_codCliente = tbClientes->value(CodCliente).toLongLong();
        // The purchases are listed through the current patient; without it the window has nothing to show.
        connect(tbClientes, &QObject::destroyed, this, [this] { m_keys->closeWindow(); });
    }
    // Both cursors are children of the window, so Qt deletes them with it.
    m_tbCRM = new TableCursor(database, QStringLiteral("crm"), this);
    m_tbCRM->setObjectName(QStringLiteral("tbCRM"));
    m_tbProdutos = new TableCursor(database, QStringLiteral("produtos"), this);
    m_tbProdutos->setObjectName(QStringLiteral("tbProdutos"));
    // The products' row numbers are read when a search first needs them, not while the window opens.
    m_tbProdutos->setSamplesWhenAsked(true);
    openTables();

    createControls();
    createGrids();
    createLayout();
    createKeys();
    // The window starts in the browsing state with the save button disabled. Incluir switches it
    // to entering.
    setEntering(false);
}

int TFormCRM::lockWaitMs()
{
    return lockWait();
}

void TFormCRM::setLockWaitMs(int milliseconds)
{
    lockWait() = milliseconds;
}

void TFormCRM::openTables()
{
    m_tbCRM->setIndexName(QStringLiteral("iCodCliente"));
    if (m_tbClientes)
        m_tbCRM->setMasterLink(m_tbClientes, CodCliente, CodCliente);
    for (TableCursor *table : {m_tbCRM, m_tbProdutos}) {
        // The loop stops at the first cursor that fails to open. The failure is shown, and neither
        // readLatestPurchases nor the rowsChanged connection runs, so m_latest stays empty.
        if (!table->open()) {
            MostraFalha(QStringLiteral("abrir as tabelas de compras e de produtos"), table->lastError().text, this);
            return;
        }
    }
    readLatestPurchases();
    // Connected after the first read, so every later rowsChanged from the crm cursor rebuilds
    // m_latest.
    connect(m_tbCRM, &TableCursor::rowsChanged, this, &TFormCRM::readLatestPurchases);
}

void TFormCRM::createControls()
{
    m_cliente = createReadOnly("Cliente", this);
    m_tel1 = createReadOnly("Tel1", this);
    m_tel2 = createReadOnly("Tel2", this);
    m_editData = createReadOnly("editData", this);
    m_codClienteEdit = createReadOnly("CodCliente", this);
    // The patient fields are filled once from the current patient row. Without a patient cursor
    // they stay empty.
    if (m_tbClientes) {
        m_cliente->setText(m_tbClientes->value(QStringLiteral("Cliente")).toString());
        m_tel1->setText(m_tbClientes->value(QStringLiteral("Tel1")).toString());
        m_tel2->setText(m_tbClientes->value(QStringLiteral("Tel2")).toString());
        m_codClienteEdit->setText(QString::number(m_codCliente));
    }

    m_editProd = new UpperLineEdit(40, this);
    m_editProd->setObjectName(QStringLiteral("EditProd"));
    // Limited to 3 characters and read-only, because GridProdEnter fills it from the chosen
    // product's Und_Embalagem.
    m_edUnd = createEdit("edUnd", this, 3);
    m_edUnd->setReadOnly(true);
    m_editQtde = createEdit("EditQtde", this);
    m_editPosologia = createEdit("EditPosologia", this);
    m_editNumDias = createEdit("EditNumDias", this);
    m_edCarencia = createEdit("edCarencia", this);
    // Ten characters hold exactly a date typed as dd/mm/aaaa.
    m_editCompra = createEdit("EditCompra", this, 10);
    m_editCompra->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));

    m_bitBtn4 = Layouting::pushButton("BitBtn4", QStringLiteral("F8 - Incluir"), this);
    m_bitBtn3 = Layouting::pushButton("BitBtn3", QStringLiteral("F12 - Salvar"), this);
    m_bitBtn2 = Layouting::pushButton("BitBtn2", QStringLiteral("F7-Finalizar"), this);
    m_btImprimir = Layouting::pushButton("btImprimir", QStringLiteral("F11-Imprimir"), this);
    m_bitBtn1 = Layouting::pushButton("BitBtn1", QStringLiteral("&Fechar"), this);
    connect(m_bitBtn4, &QPushButton::clicked, this, &TFormCRM::BitBtn4Click);
    connect(m_bitBtn3, &QPushButton::clicked, this, &TFormCRM::BitBtn3Click);
    connect(m_bitBtn2, &QPushButton::clicked, this, &TFormCRM::BitBtn2Click);
    connect(m_btImprimir, &QPushButton::clicked, this, &TFormCRM::btImprimirClick);
    // m_keys is created later, in createKeys. The lambda only reads it when the button is clicked,
    // so it is set by then.
    connect(m_bitBtn1, &QPushButton::clicked, this, [this] { m_keys->closeWindow(); });

    m_states = new RecordButtons(this);
    // The save button is in neither set. setEntering, edCarenciaEnter and BitBtn3Click switch it
    // by hand.
    m_states->addBrowsing({m_bitBtn4, m_btImprimir, m_bitBtn1});
    m_states->addEditing({m_bitBtn2, m_editProd, m_editQtde, m_editPosologia, m_editNumDias, m_edCarencia,
                          m_editCompra});
}

// A purchase counts as overdue only when all of these hold: its next date is a valid date, it is
// not the SemProximaCompra marker, it is before today, and the row's ControleCRM equals latest.
// Older purchases of a product bought again are therefore never red.
bool TFormCRM::compraAtrasada(const QVariantMap &row, qint64 latest)
{
    const QDate proxima = row.value(ProxCompra).toDate();
    return proxima.isValid() && proxima != PurchaseRules::SemProximaCompra && proxima < Clock::today()
           && row.value(ControleCRM).toLongLong() == latest;
}

void TFormCRM::createGrids()
{
    m_gridCRM = createGrid("GridCRM", this);
    m_crmModel = new CursorGridModel(m_tbCRM,
                                     {{QStringLiteral("DataCompra"), QStringLiteral("Data")},
                                      {CodMedicamento, QStringLiteral("Código")},
                                      {Descricao, QStringLiteral("Descrição")},
                                      {QStringLiteral("Und"), QStringLiteral("Und")},
                                      {QStringLiteral("Qtde"), QStringLiteral("Qtde")},
                                      {QStringLiteral("Posologia"), QStringLiteral("Posologia")},
                                      {QStringLiteral("Numdias"), QStringLiteral("Duração")},
                                      {ProxCompra, QStringLiteral("Próxima")},
                                      {QStringLiteral("HoraCompra"), QStringLiteral("Hora")}},
                                     this);
    m_crmModel->setRowColors({ControleCRM, CodMedicamento, ProxCompra}, [this](const QVariantMap &row) {
        GridRowColors colors;
        // m_latest is keyed by product code. A product missing from it passes -1 as the latest
        // control number.
        if (compraAtrasada(row, m_latest.value(row.value(CodMedicamento).toString(), -1)))
            colors.foreground = QBrush(Qt::red);
        return colors;
    });
    m_crmModel->bindView(m_gridCRM);
    m_gridCRM->installEventFilter(this);
    // Widths come from one sample text per column, in model order. For example, 13 digits size the
    // code column and 24 M's size the description.
    GridWidth::sizeToSamples(m_gridCRM, {QStringLiteral("00/00/00000"), QStringLiteral("7890000000000"),
                            QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMM"), QStringLiteral("Und00"),
                            QStringLiteral("Qtde0"), QStringLiteral("Posologia"), QStringLiteral("Duração"),
                            QStringLiteral("00/00/00000"), QStringLiteral("00:00:000")});

    m_gridProd = createGrid("GridProd", this);
    m_gridProd->setItemDelegate(
        new CurrentCellDelegate(Qt::black, QColor(166, 202, 240), CurrentCellDelegate::AllRows, m_gridProd));
    m_prodModel = new CursorGridModel(m_tbProdutos,
                                      {{Descricao, QStringLiteral("Descrição")},
                                       {QStringLiteral("Und_Embalagem"), QStringLiteral("Und")}},
                                      this);
    m_prodModel->setRowColors({QStringLiteral("Usocontinuo"), QStringLiteral("Status")}, [](const QVariantMap &row) {
        GridRowColors colors;
        // Usocontinuo is compared without regard to case, so SIM, Sim or sim all give blue text.
        // Status must be exactly Inativo for the grey background.
        const bool continuo = row.value(QStringLiteral("Usocontinuo")).toString().compare(QStringLiteral("SIM"),
                                                                                          Qt::CaseInsensitive)
                              == 0;
        colors.foreground = QBrush(continuo ? Qt::blue : Qt::black);
        const bool inativo = row.value(QStringLiteral("Status")).toString() == QStringLiteral("Inativo");
        colors.background = QBrush(inativo ? QColor(223, 223, 223) : QColor(Qt::white));
        return colors;
    });
    m_prodModel->bindView(m_gridProd);
    GridWidth::sizeToSamples(m_gridProd, {QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMM"), QStringLiteral("Und00")});
}

void TFormCRM::createLayout()
{
    using namespace Layouting;
    const QFontMetrics metrics(font());
    // The width is the sample's advance plus 16 pixels. The same cap is used for today's date
    // field and the next-purchase edit.
    const int dateWidth = metrics.horizontalAdvance(QStringLiteral("00/00/00000")) + 16;
    m_editData->setMaximumWidth(dateWidth);
    m_editCompra->setMaximumWidth(dateWidth);
    m_codClienteEdit->setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("00000000")) + 16);
    for (QLineEdit *number : {m_edUnd, m_editQtde, m_editPosologia, m_editNumDias, m_edCarencia})
        number->setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("000000")) + 16);
    // The product grid is kept at least as wide as its two sized columns plus 24 pixels.
    m_gridProd->setMinimumWidth(m_gridProd->columnWidth(0) + m_gridProd->columnWidth(1) + 24);

    Column{
        Row{Form{"Paciente", m_cliente}, Form{"Telefones", Row{m_tel1, m_tel2}}, Form{"Data", m_editData},
            Form{"Prontuário", m_codClienteEdit}},
        m_gridCRM,
        Row{
            Column{Form{"Produto:", m_editProd, "Und:", m_edUnd, "Qtde:", m_editQtde, "Posol.:", m_editPosologia,
                        "Duração:", m_editNumDias, "Carência:", m_edCarencia, "Próx. Compra:", m_editCompra},
                   Stretch()},
            m_gridProd,
        },
        Row{m_bitBtn4, m_bitBtn3, m_bitBtn2, m_btImprimir, Stretch(), m_bitBtn1},
    }.attachTo(this);
    Accessibility::nameControls(this);
    // The window opens at least as wide as all purchase columns plus 40 pixels, and at least 560
    // pixels high. For example, columns summing to 900 give a width of 940 unless the layout asks
    // for more.
    int gridWidth = 0;
    for (int column = 0; column < m_crmModel->columnCount(); ++column)
        gridWidth += m_gridCRM->columnWidth(column);
    resize(qMax(sizeHint().width(), gridWidth + 40), qMax(sizeHint().height(), 560));
}

void TFormCRM::createKeys()
{
    m_keys = new KeyPreview(this);
    m_keys->bindKey(Qt::Key_F8, m_bitBtn4);
    m_keys->bindKey(Qt::Key_F12, m_bitBtn3);
    m_keys->bindKey(Qt::Key_F7, m_bitBtn2);
    m_keys->bindKey(Qt::Key_F11, m_btImprimir);
    m_keys->bindKey(Qt::Key_Escape, m_bitBtn1);
    // The Enter chain runs: the product text searches, the product grid takes the product, Qtde
    // goes to Posologia, Posologia computes the duration, Duração resets carência, carência
    // computes the date, and Próx. Compra goes to save.
    m_keys->setEnterAction(m_editProd, [this] { EditProdEnter(); });
    m_keys->setEnterAction(m_gridProd, [this] { GridProdEnter(); });
    m_keys->setEnterFocus(m_editQtde, m_editPosologia);
    m_keys->setEnterAction(m_editPosologia, [this] { EditPosologiaEnter(); });
    m_keys->setEnterAction(m_editNumDias, [this] { EditNumDiasEnter(); });
    m_keys->setEnterAction(m_edCarencia, [this] { edCarenciaEnter(); });
    m_keys->setEnterFocus(m_editCompra, m_bitBtn3);
    // Each call gives one field a forward and a backward target. The chain wraps from the
    // next-purchase edit back to the product.
    m_keys->setArrowTargets(m_editQtde, m_editPosologia, m_editProd);
    m_keys->setArrowTargets(m_editPosologia, m_editNumDias, m_editQtde);
    m_keys->setArrowTargets(m_editNumDias, m_edCarencia, m_editPosologia);
    m_keys->setArrowTargets(m_edCarencia, m_editCompra, m_editNumDias);
    m_keys->setArrowTargets(m_editCompra, m_editProd, m_edCarencia);
}

void TFormCRM::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The date is rewritten on every show, so a window shown again on a later day shows that day.
    m_editData->setText(Clock::today().toString(QString::fromLatin1(FormatoData)));
    if (m_states->isEditing())
        m_editProd->setFocus();
    else
        m_gridCRM->setFocus();
}

void TFormCRM::setEntering(bool entering)
{
    m_states->setState(entering ? RecordButtons::Editing : RecordButtons::Browsing);
    // Every state change disables save. Only edCarenciaEnter enables it.
    m_bitBtn3->setEnabled(false);
}

void TFormCRM::limpaCampos(bool limpaUnd)
{
    m_editProd->clear();
    // Numbers reset to 0. Und is kept unless asked, so Incluir keeps the unit, while Finalizar and
    // a save clear it.
    for (QLineEdit *edit : {m_editQtde, m_editPosologia, m_editNumDias, m_edCarencia})
        edit->setText(QStringLiteral("0"));
    m_editCompra->clear();
    if (limpaUnd)
        m_edUnd->clear();
}

// Parses through PurchaseRules::inteiro and shows its message on failure. Callers simply return on
// false, leaving the focus where it was.
bool TFormCRM::inteiro(QLineEdit *edit, qint64 *value)
{
    QString message;
    if (PurchaseRules::inteiro(edit->text(), value, &message))
        return true;
    MostraErro(message, this);
    return false;
}

void TFormCRM::EditProdEnter()
{
    const QString texto = m_editProd->text();
    if (texto.isEmpty()) {
        Mensagem(PreenchaProduto, this);
        m_editProd->setFocus();
        return;
    }
    // A leading digit searches CodBarra and anything else searches Descricao. The empty case is
    // stopped above, so front() always has a character.
    const bool codigo = texto.front() >= QLatin1Char('0') && texto.front() <= QLatin1Char('9');
    if (!m_tbProdutos->setOrderByFields(codigo ? QStringLiteral("CodBarra") : Descricao)
        || !m_tbProdutos->findNearest({texto})) {
        MostraFalha(QStringLiteral("procurar o produto"), m_tbProdutos->lastError().text, this);
        return;
    }
    // Focus reaches the product grid only after a successful search, so Enter there takes the
    // nearest product.
    m_gridProd->setFocus();
}

void TFormCRM::GridProdEnter()
{
    if (!m_states->isEditing() || m_tbProdutos->isEmpty())
        return;
    // An inactive product cannot be chosen. Focus goes back to the grid so another one can be
    // picked.
    if (m_tbProdutos->value(QStringLiteral("Status")).toString() != QStringLiteral("Ativo")) {
        Mensagem(QStringLiteral("O produto selecionado está INATIVO !"), this);
        m_gridProd->setFocus();
        return;
    }
    m_editProd->setText(m_tbProdutos->value(Descricao).toString());
    const QVariant und = m_tbProdutos->value(QStringLiteral("Und_Embalagem"));
    // Shown with no decimals, so 30.0 becomes 30. A null unit leaves the field empty.
    m_edUnd->setText(und.isNull() ? QString() : QString::number(und.toDouble(), 'f', 0));
    m_editQtde->setFocus();
}

void TFormCRM::EditPosologiaEnter()
{
    // A blank posology is turned into 0 before parsing.
    if (m_editPosologia->text().trimmed().isEmpty())
        m_editPosologia->setText(QStringLiteral("0"));
    qint64 qtde = 0;
    qint64 posologia = 0;
    if (!inteiro(m_editQtde, &qtde) || !inteiro(m_editPosologia, &posologia))
        return;
    // The duration comes from the current product's Und_Embalagem, the quantity and the posology,
    // and it overwrites whatever Duração held.
    const qint64 dias = PurchaseRules::duracao(m_tbProdutos->value(QStringLiteral("Und_Embalagem")), qtde, posologia);
    m_editNumDias->setText(QString::number(dias));
    m_edCarencia->setFocus();
}

void TFormCRM::EditNumDiasEnter()
{
    // Confirming Duração keeps the typed duration and only resets carência to 0.
    m_edCarencia->setText(QStringLiteral("0"));
    m_edCarencia->setFocus();
}

void TFormCRM::edCarenciaEnter()
{
    if (m_edCarencia->text().trimmed().isEmpty())
        m_edCarencia->setText(QStringLiteral("0"));
    qint64 posologia = 0;
    if (!inteiro(m_editPosologia, &posologia))
        return;
    // Only a posology above zero computes a next-purchase date. With 0, the date field keeps what
    // it held and can be typed by hand.
    if (posologia > 0) {
        qint64 dias = 0;
        qint64 carencia = 0;
        if (!inteiro(m_editNumDias, &dias) || !inteiro(m_edCarencia, &carencia))
            return;
        // The date counts from today through the duration and carência. An invalid result empties
        // the field.
        const QDate proxima = PurchaseRules::proximaCompra(Clock::today(), dias, carencia);
        m_editCompra->setText(proxima.isValid() ? proxima.toString(QString::fromLatin1(FormatoData)) : QString());
    }
    // Save is enabled even when posology is 0, so a purchase with no computed date can still be
    // stored.
    m_bitBtn3->setEnabled(true);
    m_editCompra->setFocus();
}

void TFormCRM::BitBtn4Click()
{
    limpaCampos(false);
    setEntering(true);
    m_editProd->setFocus();
}

void TFormCRM::BitBtn2Click()
{
    limpaCampos(true);
    setEntering(false);
    m_gridCRM->setFocus();
}

bool TFormCRM::bloqueiaCompras()
{
    // The lock is waited for without asking, for a bounded time.
    if (BloqueiaTabela(*m_tbCRM, std::chrono::milliseconds(lockWait())))
        return true;
    const DataError error = m_tbCRM->lastError();
    // Only a Locked error means the table is busy elsewhere. Any other failure is reported with
    // its own text.
    if (error.kind != DataError::Kind::Locked) {
        Mensagem(QStringLiteral("A compra não foi gravada: a tabela de compras (CRM) não pôde ser bloqueada "
                                "para gravação.\n%1")
                     .arg(error.text),
                 this);
        return false;
    }
    Mensagem(QStringLiteral("A compra não foi gravada: a tabela de compras (CRM) está sendo usada por outro "
                            "usuário da rede há mais de %1 segundos.\nOs dados digitados foram mantidos; "
                            "tente salvar de novo.")
                 .arg(qMax(1, lockWait() / 1000)),
             this);
    return false;
}

void TFormCRM::BitBtn3Click()
{
    // Both a product text and a current product row are required, because the row, not the text,
    // supplies the code, description and unit that are stored.
    if (m_editProd->text().isEmpty() || m_tbProdutos->isEmpty()) {
        Mensagem(PreenchaProduto, this);
        m_editProd->setFocus();
        return;
    }
    qint64 qtde = 0;
    if (!inteiro(m_editQtde, &qtde))
        return;
    if (qtde == 0) {
        Mensagem(QStringLiteral("Preencha o campo QTDE !"), this);
        m_editQtde->setFocus();
        return;
    }
    qint64 posologia = 0;
    qint64 dias = 0;
    QDate proxima;
    QString message;
    if (!inteiro(m_editPosologia, &posologia) || !inteiro(m_editNumDias, &dias))
        return;
    // PurchaseRules::data decides which date texts are accepted. When it accepts one but proxima
    // stays invalid, the SemProximaCompra marker is stored.
    if (!PurchaseRules::data(m_editCompra->text(), &proxima, &message)) {
        MostraErro(message, this);
        return;
    }

    // The wait cursor covers the lock wait, which can last up to lockWait() milliseconds.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool locked = bloqueiaCompras();
    QApplication::restoreOverrideCursor();
    if (!locked) {
        // On a failed lock the typed values stay in the form and focus goes to save, so the user
        // can try again.
        m_bitBtn3->setFocus();
        return;
    }
    const QDateTime agora = Clock::now();
    // The chain stops at the first failing step. Date and time both come from one Clock::now()
    // reading, so they always agree.
    const bool stored = m_tbCRM->insert() && m_tbCRM->setValue(CodCliente, m_codCliente)
                        && m_tbCRM->setValue(CodMedicamento, m_tbProdutos->value(QStringLiteral("CodBarra")))
                        && m_tbCRM->setValue(Descricao, m_tbProdutos->value(Descricao))
                        && m_tbCRM->setValue(QStringLiteral("Und"), m_tbProdutos->value(QStringLiteral("Und_Embalagem")))
                        && m_tbCRM->setValue(ProxCompra, proxima.isValid() ? proxima : PurchaseRules::SemProximaCompra)
                        && m_tbCRM->setValue(QStringLiteral("Qtde"), qtde)
                        && m_tbCRM->setValue(QStringLiteral("Numdias"), dias)
                        && m_tbCRM->setValue(QStringLiteral("Posologia"), posologia)
                        && m_tbCRM->setValue(QStringLiteral("DataCompra"), agora.date())
                        && m_tbCRM->setValue(QStringLiteral("HoraCompra"), agora.time()) && m_tbCRM->post();
    if (!stored) {
        // The error is read before cancel and unlockTable run, so the message reports the failed
        // save. The table is unlocked on both paths.
        const QString error = m_tbCRM->lastError().text;
        m_tbCRM->cancel();
        m_tbCRM->unlockTable();
        MostraFalha(QStringLiteral("gravar a compra"), error, this);
        return;
    }
    m_tbCRM->unlockTable();
    // A failed refresh is reported, but the purchase is already stored, so the form is still
    // cleared.
    if (!m_tbCRM->refresh())
        MostraFalha(QStringLiteral("ler de novo as compras do paciente"), m_tbCRM->lastError().text, this);
    limpaCampos(true);
    m_bitBtn3->setEnabled(false);
    m_editProd->setFocus();
}

void TFormCRM::btImprimirClick()
{
    // A new report is built on each click, so it reads the purchases as they are at that moment.
    // The title uses the patient name shown in m_cliente.
    TFormQRCRM report(m_database, m_codCliente, m_cliente->text());
    report.preview(this);
}

void TFormCRM::GridCRMDelete()
{
    // Deleting is refused on an empty list and while a purchase is being entered. Only Yes in the
    // confirmation goes on.
    if (m_tbCRM->isEmpty() || m_states->isEditing())
        return;
    if (ConfirmaExclusao(this) != QMessageBox::Yes)
        return;
    if (!m_tbCRM->deleteRecord())
        MostraFalha(QStringLiteral("excluir a compra"), m_tbCRM->lastError().text, this);
}

void TFormCRM::readLatestPurchases()
{
    // Cleared first, so a failed query leaves m_latest empty and no row is red.
    m_latest.clear();
    Query purchases(m_database, QStringLiteral("crm"));
    purchases.where(Condition::equals(CodCliente, m_codCliente))
        .orderBy({QStringLiteral("DataCompra"), QStringLiteral("HoraCompra")});
    if (!purchases.exec())
        return;
    // In purchase order: the last one of each product stays.
    while (purchases.next())
        m_latest.insert(purchases.value(CodMedicamento).toString(), purchases.value(ControleCRM).toLongLong());
}

bool TFormCRM::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_gridCRM && event->type() == QEvent::KeyPress) {
        const auto key = static_cast<QKeyEvent *>(event);
        // Only a bare Delete is taken here. With any modifier the key goes on to the grid.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            GridCRMDelete();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormCRM::closeEvent(QCloseEvent *event)
{
    // Both cursors are closed before the base handler accepts the close. WA_DeleteOnClose then
    // frees the window.
    for (TableCursor *table : {m_tbCRM, m_tbProdutos})
        table->close();
    QWidget::closeEvent(event);
}
