/*
 * Lists health professionals from the Medicos table in a modal dialog, ordered by name and
 * optionally limited to one council number. openQuery keeps every read field of each row in
 * m_rows, next to a model row that shows five of them, so a grid row index finds its full record.
 * A double-click passes that record to the caller's chooser, and the dialog closes only when the
 * chooser accepts it.
 */
#include "clinical/UProcuraProfSaude.h"

#include "data/Query.h"
#include "kit/FormLayout.h"
#include "kit/RotinasGerais.h"

#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>

using namespace Kit;
using namespace Data;

namespace {
// Fields copied from each query row into the record handed to the chooser; the grid shows only the
// Columns subset.
const QStringList ProfessionalFields = {"Numero", "UFTipo", "Tipo",     "Especialidade", "Nome",      "Endereco",
                                        "Bairro", "Cidade", "UF",       "Telefone1",     "Telefone2", "Email"};
// The list's columns: field and title.
const QList<std::pair<QString, QString>> Columns = {{"Numero", "Número"},
                                                    {"UFTipo", "UF"},
                                                    {"Tipo", "Documento"},
                                                    {"Nome", "Nome"},
                                                    {"Especialidade", "Especialidade"}};
} // namespace

TFormProcProfSaude::TFormProcProfSaude(Database &database, int origem, const QString &numero, Chooser chooser,
                                       QWidget *parent)
    : QDialog(parent)
    , m_origem(origem)
    , m_chooser(std::move(chooser))
{
    setObjectName(QStringLiteral("FormProcProfSaude"));
    setWindowTitle(QStringLiteral("Procurar Profissional de Saúde ..."));
    setModal(true);

    auto hint = new QLabel(QStringLiteral("Dê um duplo clique com o botão esquerdo do mouse, para selecionar..."),
                           this);
    hint->setObjectName(QStringLiteral("Label1"));
    m_model = new QStandardItemModel(0, int(Columns.size()), this);
    for (int column = 0; column < Columns.size(); ++column)
        m_model->setHeaderData(column, Qt::Horizontal, Columns.at(column).second);
    m_grid = Layouting::browseGrid("GridProf", this);
    m_grid->setModel(m_model);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setAccessibleName(QStringLiteral("Profissionais de saúde"));
    connect(m_grid, &QTableView::doubleClicked, this, &TFormProcProfSaude::GridDblClick);
    Layouting::Column{hint, m_grid}.attachTo(this);

    // The number is trimmed, so a number of only spaces lists every professional.
    openQuery(database, numero.trimmed());
    const QFontMetrics metrics = fontMetrics();
    // Column widths in half M widths plus 16 pixels, in Columns order; with an M of 10 pixels the
    // Nome column gets 10 * 40 / 2 + 16 = 216 pixels.
    const int widths[] = {12, 5, 11, 40, 24};
    for (int column = 0; column < Columns.size(); ++column)
        m_grid->setColumnWidth(column, metrics.horizontalAdvance(QLatin1Char('M')) * widths[column] / 2 + 16);
    resize(metrics.horizontalAdvance(QLatin1Char('M')) * 52 + 60, 360);
}

void TFormProcProfSaude::openQuery(Database &database, const QString &numero)
{
    // The council number typed in the calling row restricts the list; it is a bound value, never SQL text.
    Query query(database, QStringLiteral("Medicos"));
    if (!numero.isEmpty())
        query.where(Condition::equals(QStringLiteral("Numero"), numero));
    query.orderBy({QStringLiteral("Nome")});
    QString error;
    // On a failed open the list stays empty and the dialog still shows.
    if (!query.exec(&error)) {
        MostraErro(QStringLiteral("Não foi possível ler os profissionais de saúde: ") + error, this);
        return;
    }
    while (query.next()) {
        QVariantMap row;
        for (const QString &field : ProfessionalFields)
            row.insert(field, query.value(field));
        QList<QStandardItem *> items;
        for (const auto &column : Columns)
            items << new QStandardItem(row.value(column.first).toString());
        m_model->appendRow(items);
        m_rows << row;
    }
    // An error while stepping through rows is reported after the loop; the rows read before it
    // stay listed.
    if (!query.lastError().isEmpty())
        MostraErro(QStringLiteral("Não foi possível ler os profissionais de saúde: ") + query.lastError(), this);
}

int TFormProcProfSaude::rowCount() const
{
    return int(m_rows.size());
}

QVariantMap TFormProcProfSaude::professional(int row) const
{
    // QList::value gives an empty map for a row outside the list.
    return m_rows.value(row);
}

void TFormProcProfSaude::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_grid->setFocus();
    // Selects the first row when none is current, so the keyboard starts on a row; an empty list
    // leaves no current index.
    if (m_model->rowCount() > 0 && !m_grid->currentIndex().isValid())
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void TFormProcProfSaude::GridDblClick(const QModelIndex &index)
{
    if (!index.isValid() || !m_chooser)
        return;
    // The calling row takes the professional only while it is being included or altered.
    if (m_chooser(m_rows.value(index.row())))
        accept();
}
