#include "agenda/PatientCombo.h"

#include "data/TableCursor.h"
#include "kit/RotinasGerais.h"

#include <QAbstractListModel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>

using namespace Kit;
using namespace Data;

namespace {
const QString Cliente = QStringLiteral("Cliente");
const QString CodCliente = QStringLiteral("CodCliente");

QString folded(const QString &text)
{
    return RetiraAcentos(text).toUpper();
}

} // namespace

// The names in the cursor's order, as many as have been looked at: the box's first screen is the
// cursor's first rows, with no count of the table and no wait for its row numbers. The list grows a
// page at a time as it is scrolled, and at once up to a row that typing jumps to; the end of the
// table is counted only when the list reaches it.
class PatientListModel : public QAbstractListModel
{
public:
    static constexpr int PageRows = 64;

    PatientListModel(TableCursor *patients, QObject *parent)
        : QAbstractListModel(parent)
        , m_patients(patients)
    {
        connect(patients, &TableCursor::rowsChanged, this, [this] {
            beginResetModel();
            m_rows = 0;
            m_atEnd = false;
            endResetModel();
            fetchMore({});
        });
        fetchMore({});
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The box asks for the text of "no item" too; that is no row.
        if (!index.isValid() || index.row() >= m_rows || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return m_patients->valuesAt(index.row(), {Cliente}).value(0);
    }

    // Only the list on the screen asks for more: a hidden view asks as long as the model can give,
    // which would read the whole table.
    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && !m_atEnd && m_list && m_list->isVisible();
    }

    void setList(QWidget *list) { m_list = list; }

    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid() || m_atEnd || m_growing)
            return;
        int rows = m_rows + PageRows;
        // A row past the last one: the end is near, and the rows are counted.
        if (m_patients->valuesAt(rows - 1, {Cliente}).isEmpty()) {
            rows = m_patients->isOpen() ? qMax(m_rows, m_patients->rowCount()) : m_rows;
            m_atEnd = true;
        }
        growTo(rows);
    }

    // The list holds the row (one that the cursor has found).
    void reach(int row) { growTo(row + 1); }

private:
    void growTo(int rows)
    {
        if (rows <= m_rows)
            return;
        // Views may ask for more while rows are being added; they get them once these are in.
        if (m_growing)
            return;
        m_growing = true;
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
        m_growing = false;
    }

    TableCursor *m_patients;
    QPointer<QWidget> m_list;
    int m_rows = 0;
    bool m_atEnd = false;
    bool m_growing = false;
};

PatientCombo::PatientCombo(Database &database, QWidget *parent)
    : QComboBox(parent)
{
    m_patients = new TableCursor(database, QStringLiteral("Clientes"), this);
    m_patients->setObjectName(QStringLiteral("tbPacientes"));
    setEditable(true);
    // The box's own completer, duplicate check and size-to-contents would each read every name.
    setCompleter(nullptr);
    setDuplicatesEnabled(true);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(40);
    setMaxVisibleItems(20);
    if (auto list = qobject_cast<QListView *>(view()))
        list->setUniformItemSizes(true);
    connect(lineEdit(), &QLineEdit::textEdited, this, &PatientCombo::typed);
}

bool PatientCombo::openList(QString *error)
{
    if (!m_patients->setOrderByFields(Cliente) || !m_patients->open()) {
        if (error)
            *error = m_patients->lastError().text;
        return false;
    }
    m_model = new PatientListModel(m_patients, this);
    setModel(m_model);
    m_model->setList(view());
    setCurrentIndex(-1);
    setEnabled(true);
    return true;
}

void PatientCombo::showFixed(const QString &name)
{
    // The default list of the box: one item, the name.
    clear();
    addItem(name);
    setCurrentIndex(0);
    setEnabled(false);
}

QString PatientCombo::nameAt(int row) const
{
    if (!m_model || row < 0)
        return {};
    return m_patients->valuesAt(row, {Cliente}).value(0).toString();
}

void PatientCombo::typed(const QString &text)
{
    if (!m_model)
        return;
    if (text.isEmpty()) {
        setCurrentIndex(-1);
        return;
    }
    if (!m_patients->findNearest({text}) || m_patients->isEmpty()) {
        setEditText(text);
        return;
    }
    const int row = m_patients->currentIndex();
    const QString name = m_patients->value(Cliente).toString();
    m_model->reach(row);
    setCurrentIndex(row);
    QLineEdit *edit = lineEdit();
    if (!m_patients->eof() && folded(name).startsWith(folded(text))) {
        // The rest of the nearest name, selected, so the next key types over it.
        edit->setText(name);
        edit->setSelection(int(name.size()), -int(name.size() - text.size()));
    } else {
        edit->setText(text);
    }
}

qint64 PatientCombo::chosenPatient()
{
    const QString text = currentText();
    if (!m_model || text.isEmpty())
        return 0;
    const int row = currentIndex();
    if (row >= 0 && nameAt(row) == text)
        return m_patients->valuesAt(row, {CodCliente}).value(0).toLongLong();
    if (m_patients->findKey({text}))
        return m_patients->value(CodCliente).toLongLong();
    return 0;
}
