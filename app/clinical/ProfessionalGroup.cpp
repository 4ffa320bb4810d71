/*
 * Shows a health professional from a Medicos cursor of its own, opened once and ordered by the
 * given key fields. It creates one read-only edit per shown field. The caller places them via
 * edit(). showFor() looks the key up and copies each field into its edit, or clears all the edits
 * when nothing matches.
 */
#include "clinical/ProfessionalGroup.h"

#include "data/TableCursor.h"

#include <QLineEdit>

using namespace Data;

namespace {
// These names are the Medicos fields copied by showFor and the only names edit() knows.
const QStringList ShownFields = {"Nome", "Endereco", "Bairro", "Cidade", "UF", "Telefone1", "Telefone2"};
}

ProfessionalGroup::ProfessionalGroup(Database &database, const QString &keyFields, QWidget *parent)
    : QObject(parent)
{
    m_tbMedicos = new TableCursor(database, QStringLiteral("Medicos"), this);
    m_tbMedicos->setObjectName(QStringLiteral("tbMedicos"));
    m_tbMedicos->setOrderByFields(keyFields);
    m_tbMedicos->open();
    for (const QString &field : ShownFields) {
        auto edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("edMedico") + field);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        m_edits.append({field, edit});
    }
}

QLineEdit *ProfessionalGroup::edit(const QString &field) const
{
    // An unknown field name gives null, so callers must use only names from ShownFields.
    for (const auto &[name, edit] : m_edits) {
        if (name == field)
            return edit;
    }
    return nullptr;
}

void ProfessionalGroup::showFor(const QVariantList &key)
{
    // The check short-circuits. An empty key, a blank first value or a closed table clears the
    // edits without searching, so {"  ", "SP"} clears.
    const bool found = !key.isEmpty() && !key.first().toString().trimmed().isEmpty() && m_tbMedicos->isOpen()
                       && m_tbMedicos->findKey(key);
    if (!found)
        return clear();
    // Each edit shows the field of the same name from the found row.
    for (const auto &[field, edit] : m_edits)
        edit->setText(m_tbMedicos->value(field).toString());
}

void ProfessionalGroup::clear()
{
    for (const auto &entry : std::as_const(m_edits))
        entry.second->clear();
}
