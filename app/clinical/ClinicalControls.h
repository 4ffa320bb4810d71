#pragma once

#include <QString>

class QDateEdit;
class QWidget;
namespace Data {
class TableCursor;
}

// Pieces the anamnesis windows share.
namespace ClinicalControls {

// The date picker of a record tab: dd/mm/yyyy with a calendar, showing today until a row gives its date.
QDateEdit *createDatePicker(const char *objectName, QWidget *parent);

// Opens a clinical table restricted to the current patient's rows, through the index on its patient column
// (`patientField`: "CodCliente" or "Controle"); says what failed when it does not open.
bool openForPatient(Data::TableCursor *table, Data::TableCursor *patient, const QString &patientField, QWidget *owner);

} // namespace ClinicalControls
