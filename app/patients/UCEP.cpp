/*
 * Implements the postal-code lookup over three cursors: streets (Logradouros), districts and
 * cities. The grid shows streets through StreetGridModel, which turns each street's CodBairro into
 * district and city names and caches them. The CEP field seeks an exact code in CEP order, and the
 * street field seeks the nearest match as the user types. Down switches between the two fields and
 * their orders. Enter on the grid, while the patient cursor is not browsing, copies the street's
 * address into the patient and closes the window.
 */
#include "patients/UCEP.h"

#include "kit/Accessibility.h"
#include "data/Alias.h"
#include "frame/AppContext.h"
#include "forms/CursorGridModel.h"
#include "data/Database.h"
#include "kit/FormLayout.h"
#include "kit/GridWidth.h"
#include "patients/FormataCEP.h"
#include "kit/KeyPreview.h"
#include "kit/MostraFalha.h"
#include "kit/RotinasGerais.h"
#include "data/TableCursor.h"
#include "kit/UpperLineEdit.h"

#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Kit;
using namespace Data;
using namespace Forms;

using namespace Layouting;

namespace {

// The district and city of a street come from Bairros and Localidades by the street's CodBairro.
class StreetGridModel : public CursorGridModel
{
public:
    // The enum order matches the field list given to CursorGridModel; CodBairro is listed twice,
    // once for each derived column.
    enum Column { LogradouroColumn, BairroColumn, CepColumn, ComplementoColumn, MunicipioColumn };

    struct District
    {
        QString name;
        QString city;
    };

    StreetGridModel(TableCursor *streets, TableCursor *districts, TableCursor *cities, QObject *parent)
        : CursorGridModel(streets,
                          {{QStringLiteral("LogradouroCompleto"), QStringLiteral("Logradouro")},
                           {QStringLiteral("CodBairro"), QStringLiteral("Bairro")},
                           {QStringLiteral("CEP"), QStringLiteral("CEP")},
                           {QStringLiteral("Complemento"), QStringLiteral("Complemento")},
                           {QStringLiteral("CodBairro"), QStringLiteral("Município")}},
                          parent)
        , m_districts(districts)
        , m_cities(cities)
    {}

    QVariant data(const QModelIndex &index, int role) const override
    {
        const int column = index.column();
        // Every other column comes straight from the street cursor.
        if (column != BairroColumn && column != MunicipioColumn)
            return CursorGridModel::data(index, role);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            // The raw CodBairro from the base model is the lookup key for both the district and
            // the city column.
            const District found = district(CursorGridModel::data(index, Qt::EditRole));
            return column == BairroColumn ? found.name : found.city;
        }
        case Qt::TextAlignmentRole:
            // An empty alignment lets the view use its default text alignment instead of whatever
            // the base model gives for CodBairro.
            return QVariant();
        default:
            return CursorGridModel::data(index, role);
        }
    }

    // A district missing from the tables gives empty texts.
    District district(const QVariant &code) const
    {
        if (code.isNull())
            return {};
        // The code is rounded to an integer key, so 12.0 and 12 share one cache entry; the
        // district table is then searched with that key as a double.
        const qint64 key = qRound64(code.toDouble());
        const auto cached = m_cache.constFind(key);
        if (cached != m_cache.constEnd())
            return *cached;
        District found;
        // A district that is not found is cached too, as empty texts, so later rows with that code
        // cost no further seeks.
        if (m_districts->findKey({double(key)})) {
            found.name = m_districts->value(QStringLiteral("Bairro")).toString();
            // The city is found through the district's CodLocalidade. A missing city still keeps
            // the district name and leaves the city empty.
            if (m_cities->findKey({m_districts->value(QStringLiteral("CodLocalidade"))}))
                found.city = m_cities->value(QStringLiteral("Localidade")).toString();
        }
        m_cache.insert(key, found);
        return found;
    }

private:
    TableCursor *m_districts;
    TableCursor *m_cities;
    // Only the districts of the rows shown so far; a state has a few thousand at most.
    mutable QHash<qint64, District> m_cache;
};

void refuseNotEditing(QWidget *owner)
{
    Mensagem(QStringLiteral("Você deve estar alterando ou incluindo um cliente\npara poder atualizar o CEP!"), owner);
}

} // namespace

TFormCEP::TFormCEP(Database &database, TableCursor *patient, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , m_patient(patient)
    , m_tables(database, this)
{
    setObjectName(QStringLiteral("FormCEP"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("CEP"));
    setWindowState(Qt::WindowMaximized);

    // iLogradouro is the starting index, so typing in the street field seeks by street name from
    // the first show.
    m_tbLogradouros = m_tables.add(QStringLiteral("Logradouros"));
    m_tbLogradouros->setIndexName(QStringLiteral("iLogradouro"));
    m_tbBairros = m_tables.add(QStringLiteral("Bairros"));
    m_tbLocalidades = m_tables.add(QStringLiteral("Localidades"));
    // The cursors are opened before the controls are built, because createControls builds the grid
    // model over them.
    m_tables.open(this);

    createControls();
    createLayout();
    setUpKeys();
}

void TFormCEP::createControls()
{
    m_edCEP = new QLineEdit(this);
    m_edCEP->setObjectName(QStringLiteral("edCEP"));
    m_edLogradouro = new UpperLineEdit(this);
    m_edLogradouro->setObjectName(QStringLiteral("edLogradouro"));
    // Each keystroke re-seeks the street cursor, which moves the grid to the nearest street.
    connect(m_edLogradouro, &QLineEdit::textChanged, this, &TFormCEP::edLogradouroChange);

    m_btNovaProcura = Layouting::pushButton("btNovaProcura", QStringLiteral("F9-Nova Procura"), this);
    connect(m_btNovaProcura, &QPushButton::clicked, this, &TFormCEP::btNovaProcuraClick);
    m_btFechar = Layouting::pushButton("btFechar", QStringLiteral("ESC - &Fechar"), this);
    connect(m_btFechar, &QPushButton::clicked, this, &QWidget::close);

    m_grid = Layouting::browseGrid("GridLogradouros", this);
    auto model = new StreetGridModel(m_tbLogradouros, m_tbBairros, m_tbLocalidades, this);
    model->bindView(m_grid);
    // Widths are given for the first four columns; the last one, Município, stretches to fill the
    // grid.
    GridWidth::setWidths(m_grid, {320, 200, 80, 220});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    GridWidth::showAllColumns(m_grid);
    // A click only warns when no patient is being edited; Enter on the grid is what takes an
    // address.
    connect(m_grid, &QAbstractItemView::clicked, this, [this] {
        if (!patientBeingEdited())
            refuseNotEditing(this);
    });
}

void TFormCEP::createLayout()
{
    Column {
        Row {
            group(QStringLiteral(" CEP "), Row {m_edCEP}, QStringLiteral("GroupCEP")),
            group(QStringLiteral(" Logradouro "), Row {m_edLogradouro}, QStringLiteral("GroupLogradouro")),
            m_btNovaProcura,
            m_btFechar,
        },
        m_grid,
    }.attachTo(this);
    m_edCEP->setMaximumWidth(120);
    m_edCEP->setAccessibleName(QStringLiteral("CEP"));
    m_edLogradouro->setAccessibleName(QStringLiteral("Logradouro"));
    Accessibility::nameControls(this);
}

void TFormCEP::setUpKeys()
{
    auto keys = new KeyPreview(this);
    // Enter on the CEP field searches. Enter on the street field only moves to the grid, and Enter
    // on the grid takes the address.
    keys->setEnterAction(m_edCEP, [this] { edCEPEnter(); });
    keys->setEnterFocus(m_edLogradouro, m_grid);
    keys->setEnterAction(m_grid, [this] { takeAddress(); });
    keys->bindKey(Qt::Key_F9, m_btNovaProcura);
    keys->bindKey(Qt::Key_Escape, m_btFechar);
    // Down in either field is caught by eventFilter, which switches field and order.
    m_edCEP->installEventFilter(this);
    m_edLogradouro->installEventFilter(this);
}

void TFormCEP::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Focus is set after the base showEvent so that each showing starts at the CEP field.
    m_edCEP->setFocus();
}

bool TFormCEP::eventFilter(QObject *watched, QEvent *event)
{
    // Only a plain Down is caught; Down with any modifier passes through to the widget.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        if (watched == m_edCEP) {
            // Down from the CEP field switches to street order and moves to the street field, and
            // Down from the street field does the reverse. Returning true keeps the line edit from
            // seeing the key.
            useStreetOrder();
            m_edLogradouro->setFocus();
            return true;
        }
        if (watched == m_edLogradouro) {
            useCepOrder();
            m_edCEP->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormCEP::edCEPEnter()
{
    const QString cep = m_edCEP->text();
    // An empty CEP acts like Down and moves on to the street search.
    if (cep.isEmpty()) {
        useStreetOrder();
        m_edLogradouro->setFocus();
        return;
    }
    // The iCEP index is set again on every Enter, because Down may have switched the cursor to
    // another order since the last search.
    if (!m_tbLogradouros->setIndexName(QStringLiteral("iCEP"))) {
        MostraFalha(QStringLiteral("ordenar os logradouros por CEP"), m_tbLogradouros->lastError().text, this);
        return;
    }
    if (m_tbLogradouros->findKey({cep})) {
        m_grid->setFocus();
        return;
    }
    // A false result from findKey is either a cursor error or simply an unknown code; only the
    // first is shown as a failure.
    if (m_tbLogradouros->lastError().isError())
        MostraFalha(QStringLiteral("procurar o CEP"), m_tbLogradouros->lastError().text, this);
    else
        Mensagem(QStringLiteral("Este CEP não está cadastrado !"), this);
    // Focus returns to the CEP field so that another code can be typed.
    m_edCEP->setFocus();
}

void TFormCEP::edLogradouroChange(const QString &text)
{
    // A false result is treated as a cursor error, not as "no match"; the seek runs in whatever
    // order the cursor currently has.
    if (!m_tbLogradouros->findNearest({text}))
        MostraFalha(QStringLiteral("procurar o logradouro"), m_tbLogradouros->lastError().text, this);
}

void TFormCEP::btNovaProcuraClick()
{
    // Clearing the street field fires textChanged, which re-seeks the street cursor with empty
    // text.
    m_edCEP->clear();
    m_edLogradouro->clear();
    m_edCEP->setFocus();
}

void TFormCEP::useStreetOrder()
{
    if (!m_tbLogradouros->setOrderByFields(QStringLiteral("Logradouro")))
        MostraFalha(QStringLiteral("ordenar os logradouros"), m_tbLogradouros->lastError().text, this);
}

void TFormCEP::useCepOrder()
{
    if (!m_tbLogradouros->setOrderByFields(QStringLiteral("CEP")))
        MostraFalha(QStringLiteral("ordenar os logradouros por CEP"), m_tbLogradouros->lastError().text, this);
}

bool TFormCEP::patientBeingEdited() const
{
    // Any state other than Browse counts as editing. A patient cursor that has been destroyed
    // reads as null through the QPointer and counts as not editing.
    return m_patient && m_patient->state() != TableCursor::State::Browse;
}

void TFormCEP::takeAddress()
{
    if (!patientBeingEdited()) {
        refuseNotEditing(this);
        return;
    }
    // An empty street table has no current row to copy.
    if (m_tbLogradouros->isEmpty())
        return;
    // The static_cast relies on the StreetGridModel bound in createControls, whose district cache
    // is reused here.
    const auto model = static_cast<const StreetGridModel *>(m_grid->model());
    const StreetGridModel::District district = model->district(m_tbLogradouros->value(QStringLiteral("CodBairro")));
    // UF comes from the workstation settings, not from the street tables. The CEP is formatted, so
    // "12345678" is stored as "12.345-678".
    const QList<std::pair<QString, QVariant>> address = {
        {QStringLiteral("Endereco"), m_tbLogradouros->value(QStringLiteral("LogradouroCompleto"))},
        {QStringLiteral("Bairro"), district.name},
        {QStringLiteral("Cidade"), district.city},
        {QStringLiteral("UF"), WorkstationSettings::postalCodeState()},
        {QStringLiteral("CEP"), FormataCEP(m_tbLogradouros->value(QStringLiteral("CEP")).toString())},
    };
    // Fields are set in the order listed. A failure stops at that field, leaving the earlier
    // fields written and the window open.
    for (const auto &[field, value] : address) {
        if (!m_patient->setValue(field, value)) {
            MostraFalha(QStringLiteral("copiar o endereço para o paciente"), m_patient->lastError().text, this);
            return;
        }
    }
    // Closing also deletes the window and its cursors, because WA_DeleteOnClose is set.
    close();
}
