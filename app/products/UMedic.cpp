/*
 * The product registry: a form over the "produtos" table, sorted by description. It has bound
 * fields, a record tool bar, a grid, and buttons that open the search and the line activation and
 * deactivation windows. Both tables are opened through a table set owned by the window. The line
 * table feeds the line combo and a code-to-name map that is read once when the grid is built.
 * RecordTab drives insert, edit, save and cancel, and its steps send focus back to the grid
 * afterwards. Closing first closes the child windows that use these cursors, then the tables, then
 * restores the main tool bar.
 */
#include "products/UMedic.h"

#include "data/Database.h"
#include "data/TableCursor.h"
#include "forms/CursorGridModel.h"
#include "forms/FieldBinder.h"
#include "forms/RecordNavigator.h"
#include "forms/RecordTab.h"
#include "kit/Accessibility.h"
#include "kit/CurrentCellDelegate.h"
#include "kit/FormLayout.h"
#include "kit/GridWidth.h"
#include "kit/KeyPreview.h"
#include "kit/MostraFalha.h"
#include "kit/RecordButtons.h"
#include "kit/RotinasGerais.h"
#include "kit/UpperLineEdit.h"
#include "products/UAtivaLinha.h"
#include "products/UDesativaLinha.h"
#include "products/UProcuraProdutos.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace {

const QString Descricao = QStringLiteral("Descricao");
const QString Inativo = QStringLiteral("Inativo");

// The product grid: the line is shown by its name, looked up in the few rows of the line table.
class ProductGridModel : public CursorGridModel
{
public:
    // Zero-based index of "CodClass" in the column list below; this model replaces that column's
    // display text with the line name.
    static constexpr int LineColumn = 4;

    ProductGridModel(TableCursor *produtos, QObject *parent)
        : CursorGridModel(produtos,
                          {{QStringLiteral("CodBarra"), QStringLiteral("Código")},
                           {Descricao, QStringLiteral("Descrição")},
                           {QStringLiteral("Und_Embalagem"), QStringLiteral("Qtde")},
                           {QStringLiteral("Usocontinuo"), QStringLiteral("Uso contínuo")},
                           {QStringLiteral("CodClass"), QStringLiteral("Linha")},
                           {QStringLiteral("Status"), QStringLiteral("Status")}},
                          parent)
    {}

    // Set once in createGrid, so a line code missing from the map shows as an empty cell.
    void setLineNames(QHash<QString, QString> names) { m_lineNames = std::move(names); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.column() == LineColumn && role == Qt::DisplayRole)
            return m_lineNames.value(CursorGridModel::data(index, Qt::EditRole).toString());
        return CursorGridModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Headers are centred; every other header role comes from the base model.
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return CursorGridModel::headerData(section, orientation, role);
    }

private:
    QHash<QString, QString> m_lineNames;
};

QComboBox *createCombo(const char *name, const QStringList &items, QWidget *parent)
{
    auto combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    return combo;
}

} // namespace

TFormMedic::TFormMedic(Database &database, QWidget *parent)
    : QWidget(parent)
    , m_tables(database, this)
{
    setObjectName(QStringLiteral("FormMedic"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Cadastro de Produtos"));

    // Products start in description order, and the save step sets this order again.
    m_tbProdutos = m_tables.add(QStringLiteral("produtos"), QStringLiteral("tbProdutos"));
    m_tbProdutos->setOrderByFields(Descricao);
    m_tbClassProduto = m_tables.add(QStringLiteral("ClassProduto"));
    // Both tables must be open before the controls and the grid are built, since createGrid reads
    // the line table.
    m_tables.open(this);

    // createLayout needs the tool bar, fields and grid made by the two calls before it, and it
    // reads the grid's column widths.
    createControls();
    createGrid();
    createLayout();
}

void TFormMedic::createControls()
{
    m_binder = new FieldBinder(m_tbProdutos, this);
    m_record = new RecordTab(m_tbProdutos, m_binder,
                             {{{QStringLiteral("btIncluir"), QStringLiteral("F8 - Incluir"), QStringLiteral("Incluir produtos")},
                               {QStringLiteral("btExcluir"), QStringLiteral("Excluir"), QStringLiteral("Excluir produtos")},
                               {QStringLiteral("btAlterar"), QStringLiteral("Alterar"), QStringLiteral("Alterar produtos")},
                               {QStringLiteral("btGravar"), QStringLiteral("F12 - Gravar"), QStringLiteral("Gravar dados")},
                               {QStringLiteral("btCancelar"), QStringLiteral("F7 - Cancelar"),
                                QStringLiteral("Cancelar inclusão/alteração de dados")},
                               {}}},
                             this);
    m_record->toolBar()->setObjectName(QStringLiteral("ToolBar1"));
    m_record->navigator()->setObjectName(QStringLiteral("btNav"));
    m_record->setRowName(QStringLiteral("o produto"));
    m_btProcurar = m_record->addButton(QStringLiteral("btProcurar"), QStringLiteral("F9 - Procurar"),
                                       QStringLiteral("Procurar produtos"), [this] { btProcurarClick(); });
    m_record->addSeparator();
    m_btFechar = m_record->addButton(QStringLiteral("btFechar"), QStringLiteral("Fechar"),
                                     QStringLiteral("Fechar janela"), [this] { m_keys->closeWindow(); });

    m_dbCodBarra = Layouting::named<QLineEdit>("dbCodBarra", this);
    m_dbMedicamento = Layouting::named<QLineEdit>("dbMedicamento", this);
    m_dbQtde = Layouting::named<QLineEdit>("dbQtde", this);
    m_dbClassProduto = createCombo("dbClassProduto", {}, this);
    m_dbComboUso = createCombo("dbComboUso", {QStringLiteral("SIM"), QStringLiteral("NÃO")}, this);
    m_dbComboStatus = createCombo("dbComboStatus", {QStringLiteral("Ativo"), Inativo}, this);

    m_binder->bindLineEdit(m_dbCodBarra, QStringLiteral("CodBarra"));
    m_binder->bindLineEdit(m_dbMedicamento, Descricao);
    // At most 36 characters, typed in upper case.
    m_dbMedicamento->setMaxLength(36);
    setUpperCaseTyping(m_dbMedicamento);
    m_binder->bindLineEdit(m_dbQtde, QStringLiteral("Und_Embalagem"));
    // The line combo is bound to the product's CodClass through the line table, using its
    // Classificacao and CodClassificacao fields.
    m_binder->bindLookupCombo(m_dbClassProduto, QStringLiteral("CodClass"), m_tbClassProduto,
                              QStringLiteral("Classificacao"), QStringLiteral("CodClassificacao"));
    m_binder->bindComboBox(m_dbComboUso, QStringLiteral("Usocontinuo"));
    m_binder->bindComboBox(m_dbComboStatus, QStringLiteral("Status"));

    m_btAtivar = Layouting::pushButton("btAtivar", QStringLiteral("Ati&var"), this);
    m_btAtivar->setToolTip(QStringLiteral("Ativar linhas de produtos"));
    m_btDesativar = Layouting::pushButton("btDesativar", QStringLiteral("&Desativar"), this);
    m_btDesativar->setToolTip(QStringLiteral("Desativar linhas de produtos"));
    connect(m_btAtivar, &QPushButton::clicked, this, &TFormMedic::btAtivarClick);
    connect(m_btDesativar, &QPushButton::clicked, this, &TFormMedic::btDesativarClick);

    // The line buttons join the controls of the record tab's browsing state.
    m_record->states()->addBrowsing({m_btAtivar, m_btDesativar});
    m_record->setFocusAfterInsert(m_dbCodBarra);
    m_record->setFocusAfterEdit(m_dbCodBarra);
    RecordTab::Steps &steps = m_record->steps();
    steps.saved = [this] {
        // A search may have put the products in bar-code order; a save brings back the description order.
        if (!m_tbProdutos->setOrderByFields(Descricao))
            MostraFalha(QStringLiteral("ordenar os produtos pela descrição"), m_tbProdutos->lastError().text, this);
        // Focus returns to the grid whether or not the reorder worked.
        m_grid->setFocus();
    };
    steps.cancelled = [this] { m_grid->setFocus(); };
    steps.emptyDelete = [] {};

    m_keys = new KeyPreview(this);
    m_record->bindKey(m_keys, RecordTab::Incluir, Qt::Key_F8);
    m_record->bindKey(m_keys, RecordTab::Gravar, Qt::Key_F12);
    m_record->bindKey(m_keys, RecordTab::Cancelar, Qt::Key_F7);
    m_keys->bindKey(Qt::Key_F9, m_btProcurar);
    m_keys->bindKey(Qt::Key_Escape, m_btFechar);
    m_keys->setUpperCase({m_dbComboUso});
}

void TFormMedic::createGrid()
{
    m_grid = Layouting::browseGrid("DBGrid1", this, false);
    // The current cell is drawn white on blue, over the row colours the model supplies.
    m_grid->setItemDelegate(new CurrentCellDelegate(Qt::white, Qt::blue, CurrentCellDelegate::ColouredRows, m_grid));

    auto model = new ProductGridModel(m_tbProdutos, this);
    QHash<QString, QString> lineNames;
    // The walk stops at the first failed move, on an empty table or at the end; a closed table
    // leaves the map empty.
    bool walked = m_tbClassProduto->isOpen() && m_tbClassProduto->first();
    while (walked && !m_tbClassProduto->isEmpty() && !m_tbClassProduto->eof()) {
        lineNames.insert(m_tbClassProduto->value(QStringLiteral("CodClassificacao")).toString(),
                         m_tbClassProduto->value(QStringLiteral("Classificacao")).toString());
        walked = m_tbClassProduto->next();
    }
    model->setLineNames(lineNames);
    // Only the Status field is read: rows whose Status is "Inativo" are drawn black on light grey,
    // and the others keep the default colours.
    model->setRowColors({QStringLiteral("Status")}, [](const QVariantMap &row) {
        GridRowColors colors;
        if (row.value(QStringLiteral("Status")).toString() == Inativo) {
            colors.foreground = QBrush(Qt::black);
            colors.background = QBrush(QColor(223, 223, 223));
        }
        return colors;
    });
    m_gridModel = model;
    m_gridModel->bindView(m_grid);

    // Five samples for six columns; the last column, Status, stretches over whatever width
    // remains.
    GridWidth::sizeToSamples(m_grid, {QStringLiteral("7890000000000"), QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMM"),
                                      QStringLiteral("Qtde0"), QStringLiteral("Uso contínuo"),
                                      QStringLiteral("00 - MMMMMMMMMMMMMMMMMM")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
}

void TFormMedic::createLayout()
{
    using namespace Layouting;
    Column{
        m_record->toolBar(),
        Form{"Código de Barra", m_dbCodBarra, "Produto", m_dbMedicamento, "Qtde", m_dbQtde, "Linha:",
             m_dbClassProduto, "Uso contínuo", m_dbComboUso, "Status", m_dbComboStatus},
        m_grid,
        Row{Stretch(), m_btAtivar, m_btDesativar},
    }.attachTo(this);
    Accessibility::nameControls(this);
    const QFontMetrics metrics(font());
    m_dbCodBarra->setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("78900000000000")) + 16);
    m_dbQtde->setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("000000")) + 16);
    int gridWidth = 0;
    // The column widths are summed after they were sized to their samples, so the window opens
    // wide enough for the whole grid and at least 480 high.
    for (int column = 0; column < m_gridModel->columnCount(); ++column)
        gridWidth += m_grid->columnWidth(column);
    resize(qMax(sizeHint().width(), gridWidth + 40), qMax(sizeHint().height(), 480));
}

void TFormMedic::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown again in the middle of an edit, the window puts focus on the bar-code field; otherwise
    // focus goes to the grid.
    if (m_record->isEditing())
        m_dbCodBarra->setFocus();
    else
        m_grid->setFocus();
}

void TFormMedic::btProcurarClick()
{
    (new TFormProcuraProdutos(m_tbProdutos, this))->show();
}

void TFormMedic::btAtivarClick()
{
    (new TFormAtivaLinha(m_tbProdutos, m_tbClassProduto, this))->show();
}

void TFormMedic::btDesativarClick()
{
    (new TFormDesativaLinha(m_tbProdutos, m_tbClassProduto, this))->show();
}

void TFormMedic::closeEvent(QCloseEvent *event)
{
    // The search and line windows work on this window's tables: they go with it.
    for (QWidget *tool : findChildren<LineStatusWindow *>())
        tool->close();
    for (QWidget *tool : findChildren<TFormProcuraProdutos *>())
        tool->close();
    // The tables close only after the child windows are closed, since those windows hold these
    // cursors.
    m_tables.close();
    m_mainToolBar.restore();
    QWidget::closeEvent(event);
}
