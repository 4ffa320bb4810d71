/*
 * Lists the new patients given as a PatientListing, in five columns, under a title that names the
 * period. Only the Data Cadastro column carries the extra true value for PatientListReport.
 */
#include "reports/UQRPacNovos.h"

TFormQRPacNovos::TFormQRPacNovos(const PatientListing &novos, const QDate &inicio, const QDate &fim)
    : PatientListReport(novos, titulo(inicio, fim),
                        {{QStringLiteral("Prontuário"), QStringLiteral("CodCliente"), QStringLiteral("00000"), 0, 18},
                         {QStringLiteral("Paciente"), QStringLiteral("Cliente"), QString(), 20, 94},
                         {QStringLiteral("Data Cadastro"), QStringLiteral("DataCadastro"), QStringLiteral("dd/mm/yyyy"), 116, 24, true},
                         {QStringLiteral("Telefone #1"), QStringLiteral("Tel1"), QString(), 142, 24},
                         {QStringLiteral("Telefone #2"), QStringLiteral("Tel2"), QString(), 168, 22}})
{
}

QString TFormQRPacNovos::titulo(const QDate &inicio, const QDate &fim)
{
    // Both ends of the period use day/month/four-digit year, joined by " a ". They are printed as
    // given; their order is not checked.
    return QStringLiteral("Pacientes novos :: Período de ") + inicio.toString(QStringLiteral("dd/MM/yyyy"))
           + QStringLiteral(" a ") + fim.toString(QStringLiteral("dd/MM/yyyy"));
}
