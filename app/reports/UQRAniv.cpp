/*
 * Lays out the birthday listing as a PatientListReport over a listing the caller has already
 * selected, titled with the month name passed in. The columns sit side by side from 0 to 190: the
 * code in the format 00000, then the name, the birth date and two telephones.
 */
#include "reports/UQRAniv.h"

TFormQRAniv::TFormQRAniv(const PatientListing &aniversariantes, const QString &mes)
    : PatientListReport(aniversariantes, titulo(mes),
                        {{QStringLiteral("Prontuário"), QStringLiteral("CodCliente"), QStringLiteral("00000"), 0, 18},
                         {QStringLiteral("Paciente"), QStringLiteral("Cliente"), QString(), 20, 94},
                         {QStringLiteral("Data Nascimento"), QStringLiteral("Nascimento"), QStringLiteral("dd/mm/yyyy"), 116, 24, true},
                         {QStringLiteral("Telefone #1"), QStringLiteral("Tel1"), QString(), 142, 24},
                         {QStringLiteral("Telefone #2"), QStringLiteral("Tel2"), QString(), 168, 22}})
{
}

// The month text goes in unchanged, so its spelling and case are the caller's.
QString TFormQRAniv::titulo(const QString &mes)
{
    return QStringLiteral("Aniversariantes do mês de ") + mes;
}
