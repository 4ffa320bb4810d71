/*
 * Builds and previews the printed questionnaire. print opens its own filtered view of the patient
 * table for the header's CodCliente, reads the patient from it and loads the pharmacist identity.
 * It passes both, with the questionnaire rows, to prepare, which creates the six page reports and
 * composes them into one page store for the modal preview. currentRow turns a cursor's current row
 * into the map the caller stores in the questionnaire.
 */
#include "prm/PrmPrint.h"

#include "data/FarmaIdentidade.h"
#include "data/TableCursor.h"
#include "kit/MostraFalha.h"
#include "prm/UQRPRM.h"
#include "prm/UQRPRM006.h"
#include "prm/UQRPRM2.h"
#include "prm/UQRPRM3.h"
#include "prm/UQRPRM4.h"
#include "prm/UQRPRM5.h"
#include "reports/PrintProcedure.h"

#include <memory>
#include <vector>

using namespace Kit;
using namespace Data;

namespace PrmPrint {

QVariantMap currentRow(const TableCursor &cursor)
{
    QVariantMap row;
    // An empty table in Browse has no current row; a cursor in insert on an empty table still
    // yields its fields with the pending values.
    if (cursor.isEmpty() && cursor.state() == TableCursor::State::Browse)
        return row;
    for (const FieldDef &field : cursor.fieldDefs())
        row.insert(field.name, cursor.value(field.name));
    return row;
}

Reports::PageStore prepare(const Questionnaire &questionnaire, const PatientBox &patient, const FrameTexts &pharmacist)
{
    // The vector owns the reports until prepare returns; composite only borrows their reports, so
    // only the composed PageStore outlives this function.
    std::vector<std::unique_ptr<PrmPageReport>> reports;
    reports.push_back(std::make_unique<TFormQRPRM>(questionnaire, patient, pharmacist));
    reports.push_back(std::make_unique<TFormQRPRM2>(questionnaire, patient, pharmacist));
    reports.push_back(std::make_unique<TFormQRPRM3>(questionnaire, patient, pharmacist));
    reports.push_back(std::make_unique<TFormQRPRM4>(questionnaire, patient, pharmacist));
    reports.push_back(std::make_unique<TFormQRPRM5>(questionnaire, patient, pharmacist));
    reports.push_back(std::make_unique<TFormQRPRM6>(questionnaire, patient, pharmacist));
    QList<Reports::Report *> composite;
    for (const auto &report : reports)
        composite.append(&report->report());
    return Reports::compose(composite, QStringLiteral("PRM - Problemas Relacionados a Medicamentos"));
}

void print(Database &database, const Questionnaire &questionnaire, QWidget *owner)
{
    TableCursor tbCli(database, QStringLiteral("Clientes"));
    // A header without CodCliente gives 0 here, so the filter becomes "CodCliente = 0".
    const int code = questionnaire.header.value(QStringLiteral("CodCliente")).toInt();
    if (!tbCli.setFilter(QStringLiteral("CodCliente = %1").arg(code)) || !tbCli.setFiltered(true) || !tbCli.open()) {
        MostraFalha(QStringLiteral("ler o paciente do questionário"), tbCli.lastError().text, owner);
        return;
    }
    const PatientBox patient = PatientBox::read([&tbCli](const QString &field) { return tbCli.value(field); });
    const Reports::PageStore pages = prepare(questionnaire, patient, FrameTexts::from(FarmaIdentidade::load()));
    // The patient view is closed once the pages are built, before the modal preview runs.
    tbCli.close();
    PrintProcedure::showPreview(pages, owner);
}

} // namespace PrmPrint
