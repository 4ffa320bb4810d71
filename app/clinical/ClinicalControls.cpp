/*
 * Helpers shared by the anamnesis windows. One makes a calendar date picker in the application's
 * date format. The other opens a clinical table linked to the current patient row and tells the
 * user when that fails.
 */
#include "clinical/ClinicalControls.h"

#include "data/TableCursor.h"
#include "kit/RotinasGerais.h"

#include <QDate>
#include <QDateEdit>

using namespace Kit;
using namespace Data;

namespace ClinicalControls {

QDateEdit *createDatePicker(const char *objectName, QWidget *parent)
{
    auto picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(objectName));
    picker->setDisplayFormat(QLatin1String(FormatoData));
    picker->setCalendarPopup(true);
    picker->setDate(QDate::currentDate());
    return picker;
}

bool openForPatient(TableCursor *table, TableCursor *patient, const QString &patientField, QWidget *owner)
{
    // Each step runs only if the previous one succeeded. The message shows the table's name and
    // its last error text, whichever step failed.
    const bool opened = table->setOrderByFields(patientField)
                        && table->setMasterLink(patient, QStringLiteral("CodCliente"), patientField) && table->open();
    if (!opened)
        MostraErro(QStringLiteral("Não foi possível abrir a tabela %1: %2")
                       .arg(table->tableName(), table->lastError().text),
                   owner);
    return opened;
}

} // namespace ClinicalControls
