#pragma once

#include "prm/PrmPageReport.h"
#include "reportengine/PageStore.h"

#include <QVariantMap>

namespace Data {
class Database;
class TableCursor;
}
class QWidget;

// The printed questionnaire: the six page reports TFormQRPRM .. TFormQRPRM6, one after another in one
// preview. Each print builds them anew from the rows current at that moment.
namespace PrmPrint {

using Questionnaire = PrmQuestionnaire;

// Every field of the cursor's current row; empty when it has none.
QVariantMap currentRow(const Data::TableCursor &cursor);

// The six pages, in order, for the patient and pharmacist given.
Reports::PageStore prepare(const Questionnaire &questionnaire, const PatientBox &patient, const FrameTexts &pharmacist);

// Reads the questionnaire's patient from its own view of the patient table and the pharmacist identity,
// then shows the six pages in the print preview, modally.
void print(Data::Database &database, const Questionnaire &questionnaire, QWidget *owner);

} // namespace PrmPrint
