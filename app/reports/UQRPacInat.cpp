/*
 * Lists the inactive patients given as a PatientListing, in six columns, under a title built from
 * the reference date. The two date columns carry an extra true value for PatientListReport.
 */
#include "reports/UQRPacInat.h"

TFormQRPacInat::TFormQRPacInat(const PatientListing &inativos, const QDate &referencia)
    : PatientListReport(inativos, titulo(referencia),
                        {{QStringLiteral("Prontuário"), QStringLiteral("CodCliente"), QStringLiteral("00000"), 0, 18},
                         {QStringLiteral("Paciente"), QStringLiteral("Cliente"), QString(), 20, 70},
                         {QStringLiteral("Última visita"), QStringLiteral("UltimaVisita"), QStringLiteral("dd/mm/yyyy"), 92, 24, true},
                         {QStringLiteral("Data Cadastro"), QStringLiteral("DataCadastro"), QStringLiteral("dd/mm/yyyy"), 118, 24, true},
                         {QStringLiteral("Telefone #1"), QStringLiteral("Tel1"), QString(), 144, 23},
                         {QStringLiteral("Telefone #2"), QStringLiteral("Tel2"), QString(), 168, 22}})
{
}

QString TFormQRPacInat::titulo(const QDate &referencia)
{
    // Qt's pattern uses MM for the month, so day 7 of month 3 of year 2024 reads 07/03/2024. The
    // column formats above are separate strings handed to the report.
    return QStringLiteral("Pacientes inativos :: Data de Referência: ") + referencia.toString(QStringLiteral("dd/MM/yyyy"));
}
