#pragma once

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

namespace Data {
class Database;
class TableCursor;
}
class QLineEdit;

// The display of the health professional that a disease or medication row names: the first professional
// whose key fields equal the row's, in the order of those fields' index. Display only.
class ProfessionalGroup : public QObject
{
    Q_OBJECT
public:
    // `keyFields` of Medicos, in the order of its index ("Numero;UFTipo" or "Numero;UFTipo;Tipo").
    ProfessionalGroup(Data::Database &database, const QString &keyFields, QWidget *parent);

    Data::TableCursor *tbMedicos() const { return m_tbMedicos; }
    QLineEdit *edit(const QString &field) const;

    // Shows the professional of the key, or nothing when there is none (or the number is empty).
    void showFor(const QVariantList &key);
    void clear();

private:
    Data::TableCursor *m_tbMedicos = nullptr;
    QList<std::pair<QString, QLineEdit *>> m_edits;
};
