#pragma once

#include <QString>

#include <functional>

namespace Reports {
class DataSource;
class Report;
}

// Address labels three across on US Letter sheets, ten rows to a page. Each label is a clipped text
// block: lines that do not fit are lost, never printed over the next label.
namespace LabelSheet {

constexpr qreal RowHeightMm = 25.4;
constexpr qreal RowWidthMm = 206.4;
constexpr qreal LabelWidthMm = 66.7;
constexpr qreal LabelHeightMm = 25.4;
constexpr qreal LabelTopMm = 3.175;
constexpr qreal LabelLeftMm[3] = {0, 69.585, 140.494};

// The five lines of a patient's label, separators kept when fields are empty.
struct Address
{
    QString Cliente;
    QString Endereco;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString UF;
    QString CEP;

    QString text() const;
};

// The label of the row a data source stands on; `stateField` names the patient's state field.
Address addressOf(const Reports::DataSource &row, const QString &stateField);

// Sets up the sheet and its row band: each band fills its three labels from three rows, so the last
// band of a selection that is not a multiple of three leaves its remaining labels empty. A sheet
// without rows has no page.
void build(Reports::Report &report, std::function<QString(const Reports::DataSource &row)> labelText);

} // namespace LabelSheet
