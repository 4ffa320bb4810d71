#pragma once

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class Database;
class QLineEdit;
class TableCursor;

// The display of the health professional that a disease or medication row names: the first professional
// whose key fields equal the row's, in the order of those fields' index. Display only.
class ProfessionalGroup : public QObject
{
    Q_OBJECT
public:
    // `keyFields` of Medicos, in the order of its index ("Numero;UFTipo" or "Numero;UFTipo;Tipo").
    ProfessionalGroup(Database &database, const QString &keyFields, QWidget *parent);

    TableCursor *tbMedicos() const { return m_tbMedicos; }
    QLineEdit *edit(const QString &field) const;

    // Shows the professional of the key, or nothing when there is none (or the number is empty).
    void showFor(const QVariantList &key);
    void clear();

private:
    TableCursor *m_tbMedicos = nullptr;
    QList<std::pair<QString, QLineEdit *>> m_edits;
};
