#include "agenda/PatientCombo.h"

#include "data/TableCursor.h"
#include "forms/CursorGridModel.h"
#include "kit/RotinasGerais.h"

#include <QLineEdit>
#include <QListView>

namespace {
const QString Cliente = QStringLiteral("Cliente");
const QString CodCliente = QStringLiteral("CodCliente");

QString folded(const QString &text)
{
    return RetiraAcentos(text).toUpper();
}

// The box asks for the text of "no item" too; that is no row of the grid model.
class PatientListModel : public CursorGridModel
{
public:
    PatientListModel(TableCursor *patients, QObject *parent)
        : CursorGridModel(patients, {{Cliente, QStringLiteral("Paciente")}}, parent)
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        return index.isValid() ? CursorGridModel::data(index, role) : QVariant();
    }
};
} // namespace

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
