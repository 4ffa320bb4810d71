/*
 * Lays out page 5/6 of the printed questionnaire, the intervention phase, from row 6. Three fields
 * are stored as "0" or "1", and the static decoders turn them into the sentence they stand for
 * before printing.
 */
#include "prm/UQRPRM5.h"

namespace {

// The value is compared as a string, so only exactly "0" or "1" is matched. A null value, "2" or "
// 1" all give an empty string, and the line prints blank.
QString decoded(const QVariant &value, const QString &zero, const QString &one)
{
    const QString stored = value.toString();
    if (stored == QLatin1String("0"))
        return zero;
    if (stored == QLatin1String("1"))
        return one;
    return QString();
}

}

QString TFormQRPRM5::tipoIntervencao(const QVariant &value)
{
    return decoded(value, QStringLiteral("Farmacêutico - paciente"), QStringLiteral("Farmacêutico - paciente - médico"));
}

QString TFormQRPRM5::aceita(const QVariant &value)
{
    return decoded(value, QStringLiteral("Aceita"), QStringLiteral("Não aceita"));
}

QString TFormQRPRM5::resultado(const QVariant &value)
{
    return decoded(value, QStringLiteral("Problema de saúde resolvido"), QStringLiteral("Problema de saúde não resolvido"));
}

TFormQRPRM5::TFormQRPRM5(const PrmQuestionnaire &questionnaire, const PatientBox &patient, const FrameTexts &pharmacist)
    : PrmPageReport(questionnaire, patient, pharmacist, QStringLiteral("5/6"))
{
    const auto answer = [this](const char *field) { return text(6, QLatin1String(field)); };
    heading(QStringLiteral("Estado de situação"));
    question(QStringLiteral("PRM detectado?"), answer("PRMDetectado"));
    question(QStringLiteral("Qual?"), answer("QualPRM"));
    memo(QStringLiteral("Observações:"), answer("ObsEstado"));
    heading(QStringLiteral("Intervenção farmacêutica"));
    // These lines have no caption because the decoded sentence is the whole answer.
    question(QString(), tipoIntervencao(answer("TipoIntervencao")));
    memo(QStringLiteral("Intervenção:"), answer("ObsIntervencao"));
    heading(QStringLiteral("Resultado da intervenção"));
    question(QString(), aceita(answer("Aceita")));
    question(QString(), resultado(answer("Resultado")));
    memo(QStringLiteral("Observações:"), answer("ObsResultado"));
}
