/*
 * Lists the purchases due on a chosen day and prints them. "Selecionar" asks
 * PurchaseSchedule::dueOn for the rows of the date in the editor and hands them to a read-only
 * table model. That model formats each cell by its column's field type, and the counter shows how
 * many rows came back. "Imprimir" builds a report from the database and the same date on its own,
 * so it does not need a selection first. Closing the window restores the main tool bar through the
 * suspender member.
 */
#include "products/UFormQRProximaCompra.h"

#include "data/PurchaseSchedule.h"
#include "forms/FieldText.h"
#include "kit/Accessibility.h"
#include "kit/Clock.h"
#include "kit/FormLayout.h"
#include "kit/GridWidth.h"
#include "kit/KeyPreview.h"
#include "kit/RotinasGerais.h"
#include "products/UQRProximaCompra.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Kit;
using namespace Data;
using namespace Forms;

// One grid column: the row field it reads, its header caption, and the field type that decides its
// display text and alignment.
struct PurchaseColumn
{
    const char *field;
    const char *title;
    FieldType type;
};

// The rows of the last selection.
class PurchaseListModel : public QAbstractTableModel
{
public:
    static inline const PurchaseColumn Columns[] = {
        {"Cliente", "Cliente", FieldType::Alpha},        {"Tel1", "Telefone #1", FieldType::Alpha},
        {"Tel2", "Telefone #2", FieldType::Alpha},       {"Descricao", "Descrição", FieldType::Alpha},
        {"Und", "Und", FieldType::Number},               {"Qtde", "Qtde", FieldType::Number},
        {"Posologia", "Posologia", FieldType::Number},   {"Numdias", "Duração", FieldType::Number},
        {"DataCompra", "Data Compra", FieldType::Date},  {"HoraCompra", "Hora Compra", FieldType::Time},
    };
    // The count comes from Columns itself, so the model's width follows the table.
    static constexpr int ColumnCount = int(std::size(Columns));

    using QAbstractTableModel::QAbstractTableModel;

    // A full reset rather than row inserts: each selection replaces the whole list.
    void setRows(PurchaseSchedule::DueRows rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A flat table: only the invisible root has rows, so views never nest children under a
        // row.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return QVariant();
        const PurchaseColumn &column = Columns[index.column()];
        if (role == Qt::TextAlignmentRole)
            return isNumeric(column.type) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        if (role != Qt::DisplayRole)
            return QVariant();
        // The row's value for the column's field, turned into text by FieldText::display according
        // to the column's type.
        return FieldText::display(column.type, m_rows.value(index.row(), QString::fromLatin1(column.field)));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Vertical headers and sections outside Columns fall back to the base class.
        if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role == Qt::DisplayRole)
            return QString::fromUtf8(Columns[section].title);
        return QVariant();
    }

private:
    PurchaseSchedule::DueRows m_rows;
};

TFormQRProximaCompra::TFormQRProximaCompra(Database &database, QWidget *parent)
    : QWidget(parent)
    , m_database(database)
{
    setObjectName(QStringLiteral("FormQRProximaCompra"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Relatório de Próxima Compra"));

    m_dataRef = new QDateEdit(Clock::today(), this);
    m_dataRef->setObjectName(QStringLiteral("DataRef"));
    m_dataRef->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_dataRef->setCalendarPopup(true);
    // The earliest date allowed is the same day PurchaseRules stores for a purchase with no
    // next-purchase date.
    m_dataRef->setMinimumDate(QDate(1899, 12, 30));

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_model = new PurchaseListModel(this);
    m_grid->setModel(m_model);
    const QFontMetrics metrics(font());
    // The samples follow the order of Columns, one for each of its ten columns.
    GridWidth::sizeToSamples(m_grid, {QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMM"), QStringLiteral("(00) 00000-0000"),
                              QStringLiteral("(00) 00000-0000"), QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMM"),
                              QStringLiteral("Und00"), QStringLiteral("Qtde0"), QStringLiteral("Posologia"),
                              QStringLiteral("Duração"), QStringLiteral("Data Compra"), QStringLiteral("Hora Compra")});

    // Shows "000000" until the first selection.
    m_selecionados = new QLineEdit(selecionadosText(0), this);
    m_selecionados->setObjectName(QStringLiteral("edSelecionados"));
    m_selecionados->setReadOnly(true);
    m_selecionados->setFocusPolicy(Qt::NoFocus);
    // Wide enough for seven digits plus a margin.
    m_selecionados->setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("0000000")) + 16);

    m_btSelecionar = Layouting::pushButton("btSelecionar", QStringLiteral("&Selecionar"), this);
    m_btImprimir = Layouting::pushButton("btImprimir", QStringLiteral("I&mprimir"), this);
    m_btFechar = Layouting::pushButton("btFechar", QStringLiteral("&Fechar"), this);
    connect(m_btSelecionar, &QPushButton::clicked, this, &TFormQRProximaCompra::btSelecionarClick);
    connect(m_btImprimir, &QPushButton::clicked, this, &TFormQRProximaCompra::btImprimirClick);
    // Fechar closes through the key preview, and Esc is bound to this button below.
    connect(m_btFechar, &QPushButton::clicked, this, [this] { m_keys->closeWindow(); });

    m_keys = new KeyPreview(this);
    m_keys->bindKey(Qt::Key_F11, m_btImprimir);
    m_keys->bindKey(Qt::Key_Escape, m_btFechar);

    using namespace Layouting;
    Column{
        Row{Form{"Data:", m_dataRef}, Stretch(), m_btSelecionar, m_btImprimir, m_btFechar},
        m_grid,
        Row{Stretch(), Form{"Selecionados:", m_selecionados}},
    }.attachTo(this);
    Accessibility::nameControls(this);
    // Wide enough for the whole grid header plus a margin, and at least 420 high.
    resize(qMax(sizeHint().width(), m_grid->horizontalHeader()->length() + 40), qMax(sizeHint().height(), 420));
}

QString TFormQRProximaCompra::selecionadosText(int rows)
{
    // Zero-padded to six decimal digits: 12 gives "000012". A count above 999999 prints in full,
    // because the width is only a minimum.
    return QStringLiteral("%1").arg(rows, 6, 10, QLatin1Char('0'));
}

void TFormQRProximaCompra::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Focus goes to the date so it can be typed at once.
    m_dataRef->setFocus();
}

void TFormQRProximaCompra::btSelecionarClick()
{
    PurchaseSchedule::DueRows rows;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = PurchaseSchedule::dueOn(m_database, m_dataRef->date(), &rows, &error);
    // The busy cursor is restored before any error box, so the message does not appear under the
    // wait cursor.
    QApplication::restoreOverrideCursor();
    // On a failed read the grid and the counter keep the previous selection.
    if (!read) {
        MostraErro(error, this);
        return;
    }
    // The count is taken before the rows are moved into the model.
    m_selecionados->setText(selecionadosText(int(rows.size())));
    m_model->setRows(std::move(rows));
}

void TFormQRProximaCompra::btImprimirClick()
{
    // The report reads its own rows for the date now in the editor, which may differ from the date
    // of the last selection.
    TQRProximaCompra report(m_database, m_dataRef->date());
    report.preview(this);
}

void TFormQRProximaCompra::closeEvent(QCloseEvent *event)
{
    m_mainToolBar.restore();
    QWidget::closeEvent(event);
}
