/*
 * Checks a CPF's two modulus-11 check digits over its first eleven characters.
 */
#include "kit/CPF_CGC.h"

#include <array>

namespace Kit {

namespace {

constexpr int TamanhoCPF = 11;

// 11 - (sum mod 11), with 10 and 11 written as 0.
int digitoVerificador(int soma)
{
    // Example: sum 100 leaves 1, giving 10 and so 0; sum 99 leaves 0, giving 11 and so 0.
    const int digito = 11 - soma % 11;
    return digito >= 10 ? 0 : digito;
}

}

bool ValidaCPF(const QString &cpf)
{
    if (cpf.size() < TamanhoCPF)
        return false;
    std::array<int, TamanhoCPF> d{};
    for (int i = 0; i < TamanhoCPF; ++i) {
        const QChar c = cpf.at(i);
        if (c < u'0' || c > u'9')
            return false;
        d[i] = c.unicode() - u'0';
    }

    int soma1 = 0;
    int soma2 = 0;
    for (int i = 0; i < 9; ++i) {
        // The first digit weighs the nine digits 10 down to 2, the second 11 down to 3 and adds
        // the first check digit weighed 2.
        soma1 += (10 - i) * d[i];
        soma2 += (11 - i) * d[i];
    }
    const int dv1 = digitoVerificador(soma1);
    const int dv2 = digitoVerificador(soma2 + 2 * dv1);
    return d[9] == dv1 && d[10] == dv2;
}

} // namespace Kit
