#include "products/PurchaseRules.h"

#include "data/FieldRules.h"

#include <cmath>

using namespace Data;

namespace PurchaseRules {

namespace {

// Rounds to the nearest whole number, an exact half to the even neighbour.
qint64 roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5)
        return qint64(floor) + 1;
    if (fraction < 0.5)
        return qint64(floor);
    return std::fmod(floor, 2.0) == 0 ? qint64(floor) : qint64(floor) + 1;
}

bool convert(FieldType type, const QString &texto, QVariant *valor, QString *mensagem)
{
    const FieldDef field{QString(), type, 0};
    return FieldRules::convert(field, texto, valor, mensagem);
}

} // namespace

qint64 duracao(const QVariant &undEmbalagem, qint64 qtde, qint64 posologia)
{
    if (posologia <= 0)
        return 0;
    const double und = undEmbalagem.isNull() ? 0.0 : undEmbalagem.toDouble();
    if (!std::isfinite(und))
        return 0;
    const qint64 unidades = roundHalfEven(und);
    // Whole numbers: the half is exact, so the even rule decides it and not the floating point.
    const qint64 total = unidades * qtde;
    qint64 dias = total / posologia;
    const qint64 resto = total % posologia;
    const qint64 dobro = 2 * (resto < 0 ? -resto : resto);
    const bool negativo = total < 0;
    if (dobro > posologia || (dobro == posologia && dias % 2 != 0))
        dias += negativo ? -1 : 1;
    return dias;
}

QDate proximaCompra(const QDate &hoje, qint64 duracao, qint64 carencia)
{
    const QDate dia = hoje.addDays(duracao + carencia);
    if (!dia.isValid() || dia <= hoje)
        return QDate();
    return dia;
}

bool inteiro(const QString &texto, qint64 *valor, QString *mensagem)
{
    QVariant convertido;
    QString erro;
    // The field layer reads an empty text as "no value"; here a number is required.
    if (texto.trimmed().isEmpty())
        erro = QStringLiteral("'%1' não é um valor inteiro válido.").arg(texto);
    else if (convert(FieldType::Long, texto.trimmed(), &convertido, &erro)) {
        *valor = convertido.toLongLong();
        return true;
    }
    if (mensagem)
        *mensagem = erro;
    return false;
}

bool data(const QString &texto, QDate *valor, QString *mensagem)
{
    if (texto.trimmed().isEmpty()) {
        *valor = QDate();
        return true;
    }
    QVariant convertido;
    if (!convert(FieldType::Date, texto, &convertido, mensagem))
        return false;
    *valor = convertido.toDate();
    return true;
}

} // namespace PurchaseRules
