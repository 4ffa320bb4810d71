/*
 * Generates synthetic patients and purchases deterministically. Each row is rebuilt from the
 * generator seed and its number, so rows can be produced in any order, or again later, with the
 * same values. Random is a small seeded generator whose stream each row consumes in a fixed order,
 * which is why the order of draws in each row() must not change. SyntheticPatients builds names,
 * addresses, phones and documents from word lists. SyntheticPurchases spreads purchases evenly
 * over a fixed span of days and links each one to a random patient and product. In both, the field
 * list and the row values line up position by position.
 */
#include "SyntheticData.h"

#include "data/SchemaNames.h"

#include <QTime>

#include <cmath>

using namespace Data;

namespace {

const char *const MaleNames[] = {
    "JOSÉ", "JOÃO", "ANTÔNIO", "FRANCISCO", "CARLOS", "PAULO", "PEDRO", "LUCAS", "LUIZ", "MARCOS",
    "LUÍS", "GABRIEL", "RAFAEL", "DANIEL", "MARCELO", "BRUNO", "EDUARDO", "FELIPE", "RAIMUNDO", "RODRIGO",
    "MANOEL", "MATEUS", "ANDRÉ", "FERNANDO", "FÁBIO", "LEONARDO", "GUSTAVO", "GUILHERME", "LEANDRO", "TIAGO",
    "ANDERSON", "RICARDO", "MÁRCIO", "JORGE", "SEBASTIÃO", "ALEXANDRE", "ROBERTO", "EDSON", "DIEGO", "VITOR",
    "SÉRGIO", "CLÁUDIO", "MATHEUS", "THIAGO", "GERALDO", "ADRIANO", "LUCIANO", "JÚLIO", "RENATO", "ALEX",
    "VINÍCIUS", "ROGÉRIO", "SAMUEL", "RONALDO", "MÁRIO", "FLÁVIO", "IGOR", "DOUGLAS", "DAVI", "ÁLVARO",
    "OTÁVIO", "CAIO", "HEITOR", "BENEDITO", "WALTER", "NELSON", "ARTUR", "HENRIQUE", "JOAQUIM", "AGNALDO",
    "WELLINGTON", "EMERSON", "JOSUÉ", "ÉDER", "ÍTALO", "AURÉLIO", "ÂNGELO", "ELIAS", "OSVALDO", "WAGNER",
};

const char *const FemaleNames[] = {
    "MARIA", "ANA", "FRANCISCA", "ANTÔNIA", "ADRIANA", "JULIANA", "MÁRCIA", "FERNANDA", "PATRÍCIA", "ALINE",
    "SANDRA", "CAMILA", "AMANDA", "BRUNA", "JÉSSICA", "LETÍCIA", "JÚLIA", "LUCIANA", "VANESSA", "MARIANA",
    "GABRIELA", "VERA", "VITÓRIA", "LARISSA", "CLÁUDIA", "BEATRIZ", "LUANA", "RITA", "SÔNIA", "RENATA",
    "ELIANE", "JOSEFA", "SIMONE", "NATÁLIA", "CRISTINA", "CARLA", "DÉBORA", "ROSÂNGELA", "JAQUELINE", "ROSA",
    "DANIELA", "APARECIDA", "MARLENE", "TEREZINHA", "RAIMUNDA", "ANDREIA", "FABIANA", "LÚCIA", "RAQUEL", "ÂNGELA",
    "CONCEIÇÃO", "GRAÇA", "IRENE", "LÍVIA", "CECÍLIA", "HELENA", "ISABEL", "REGINA", "SUELI", "TATIANE",
    "CÍNTIA", "GLÓRIA", "INÊS", "MÔNICA", "NEIDE", "ODETE", "PRISCILA", "SÍLVIA", "TÂNIA", "ZÉLIA",
    "ÉRICA", "IARA", "JANAÍNA", "LAÍS", "MAÍRA", "NÚBIA", "ÚRSULA", "EUNICE", "DIRCE", "ELISÂNGELA",
};

const char *const Surnames[] = {
    "SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES", "PEREIRA", "LIMA", "GOMES",
    "COSTA", "RIBEIRO", "MARTINS", "CARVALHO", "ALMEIDA", "LOPES", "SOARES", "FERNANDES", "VIEIRA", "BARBOSA",
    "ROCHA", "DIAS", "NASCIMENTO", "ANDRADE", "MOREIRA", "NUNES", "MARQUES", "MACHADO", "MENDES", "FREITAS",
    "CARDOSO", "RAMOS", "GONÇALVES", "SANTANA", "TEIXEIRA", "ARAÚJO", "CAVALCANTI", "MONTEIRO", "MOURA", "CORREIA",
    "PINTO", "BATISTA", "CAMPOS", "BARROS", "REIS", "AZEVEDO", "CUNHA", "MEDEIROS", "MIRANDA", "CASTRO",
    "BRAGA", "FARIAS", "FONSECA", "PIRES", "SAMPAIO", "GUIMARÃES", "BRANDÃO", "CORDEIRO", "SIQUEIRA", "XAVIER",
    "MATOS", "TAVARES", "QUEIROZ", "BEZERRA", "PACHECO", "SALES", "VASCONCELOS", "FIGUEIREDO", "AMORIM", "LEÃO",
    "FALCÃO", "ROMÃO", "BRITO", "COELHO", "DUARTE", "ESTEVES", "GALVÃO", "HOLANDA", "LACERDA", "LEMOS",
    "MAGALHÃES", "NOGUEIRA", "PAIVA", "PRADO", "QUINTANILHA", "RESENDE", "SERRANO", "TORRES", "VALENTE", "ÁVILA",
};

// Surnames that usually come with their particle.
const char *const JoinedSurnames[] = {
    "DA SILVA", "DOS SANTOS", "DE OLIVEIRA", "DE SOUZA", "DA CONCEIÇÃO", "DE JESUS", "DA COSTA",
    "DOS REIS", "DE ASSUNÇÃO", "DA PAIXÃO", "DO NASCIMENTO", "DAS NEVES", "DE ALMEIDA", "DA ROCHA",
};

const char *const StreetTypes[] = {"RUA", "RUA", "RUA", "RUA", "RUA", "AVENIDA", "AVENIDA", "TRAVESSA",
                                   "ESTRADA", "PRAÇA", "ALAMEDA"};

const char *const StreetNames[] = {
    "SÃO JOÃO", "BARÃO DE MESQUITA", "VOLUNTÁRIOS DA PÁTRIA", "SETE DE SETEMBRO", "QUINZE DE NOVEMBRO",
    "DAS FLORES", "DOM PEDRO II", "GETÚLIO VARGAS", "TIRADENTES", "MARECHAL DEODORO", "PRESIDENTE VARGAS",
    "NOSSA SENHORA DE COPACABANA", "CONDE DE BONFIM", "SANTA CLARA", "DAS LARANJEIRAS", "VISCONDE DE PIRAJÁ",
    "SÃO FRANCISCO XAVIER", "DOS ANDRADAS", "JOSÉ BONIFÁCIO", "AMARAL PEIXOTO", "RIO BRANCO", "DUQUE DE CAXIAS",
    "MARQUÊS DE SAPUCAÍ", "GENERAL OSÓRIO", "HADDOCK LOBO", "MARIZ E BARROS", "DAS PALMEIRAS", "DOS INVÁLIDOS",
    "ÂNGELO BITTENCOURT", "URUGUAI", "ITABAIANA", "DIAS DA CRUZ", "CAROLINA MACHADO", "MINISTRO EDGARD ROMERO",
    "SUBURBANA", "BRASIL", "DAS AMÉRICAS", "SALVADOR DE SÁ", "FREI CANECA", "MEM DE SÁ", "DO CATETE",
    "PAULA FREITAS", "BARATA RIBEIRO", "TONELERO", "MORAES E SILVA", "ENGENHEIRO RICHARD", "JOÃO VICENTE",
    "CÂNDIDO BENÍCIO", "GEREMÁRIO DANTAS", "ÉDSON PASSOS", "ÁUREA", "DOS OURIVES", "SÃO CLEMENTE",
};

const char *const Complements[] = {"", "", "", "", "CASA", "CASA 2", "FUNDOS", "LOJA A", "SOBRADO", "APTO 101",
                                   "APTO 202", "APTO 304", "APTO 1203", "BLOCO B APTO 302", "SALA 405", "LOTE 7"};

// postalPrefix is the start of the city's postal code; row() pads it with random digits to eight.
struct City
{
    const char *name;
    const char *state;
    const char *postalPrefix;
};

const City Cities[] = {
    {"RIO DE JANEIRO", "RJ", "2"}, {"RIO DE JANEIRO", "RJ", "2"}, {"RIO DE JANEIRO", "RJ", "2"},
    {"RIO DE JANEIRO", "RJ", "2"}, {"RIO DE JANEIRO", "RJ", "2"}, {"NITERÓI", "RJ", "24"},
    {"SÃO GONÇALO", "RJ", "24"},   {"DUQUE DE CAXIAS", "RJ", "25"}, {"NOVA IGUAÇU", "RJ", "26"},
    {"BELFORD ROXO", "RJ", "26"},  {"SÃO JOÃO DE MERITI", "RJ", "25"}, {"PETRÓPOLIS", "RJ", "25"},
    {"MARICÁ", "RJ", "24"},        {"NILÓPOLIS", "RJ", "26"},     {"SÃO PAULO", "SP", "0"},
    {"BELO HORIZONTE", "MG", "3"}, {"VITÓRIA", "ES", "29"},
};

const char *const Districts[] = {
    "COPACABANA", "TIJUCA", "MÉIER", "BOTAFOGO", "FLAMENGO", "LARANJEIRAS", "CAMPO GRANDE", "BANGU",
    "MADUREIRA", "JACAREPAGUÁ", "VILA ISABEL", "GRAJAÚ", "ICARAÍ", "SÃO CRISTÓVÃO", "PENHA", "OLARIA",
    "RAMOS", "IRAJÁ", "CENTRO", "SANTA TERESA", "BARRA DA TIJUCA", "RECREIO", "ENGENHO NOVO", "MARACANÃ",
    "ANDARAÍ", "INGÁ", "FONSECA", "ALCÂNTARA", "PARQUE LAFAIETE", "CASCADURA", "PIEDADE", "ENCANTADO",
};

const char *const Occupations[] = {
    "APOSENTADO", "APOSENTADA", "DO LAR", "PROFESSORA", "PROFESSOR", "COMERCIANTE", "MOTORISTA", "ENFERMEIRA",
    "PEDREIRO", "CABELEIREIRA", "VENDEDOR", "AUTÔNOMO", "ESTUDANTE", "ADVOGADO", "CONTADOR", "ENGENHEIRO",
    "FUNCIONÁRIO PÚBLICO", "COSTUREIRA", "ELETRICISTA", "PORTEIRO", "MECÂNICO", "DOMÉSTICA",
    "TÉCNICO DE ENFERMAGEM", "AUXILIAR ADMINISTRATIVO", "MICROEMPRESÁRIO", "GARÇOM", "SEGURANÇA", "",
};

const char *const MailDomains[] = {"gmail.com", "hotmail.com", "yahoo.com.br", "uol.com.br", "bol.com.br",
                                   "terra.com.br", "outlook.com", "ig.com.br"};

struct Product
{
    const char *description;
    // Units in one package; the purchase row multiplies this by the packages bought to get days of
    // treatment.
    int units;
};

const Product Products[] = {
    {"LOSARTANA POTÁSSICA 50MG 30 COMP", 30},   {"HIDROCLOROTIAZIDA 25MG 30 COMP", 30},
    {"ATENOLOL 25MG 30 COMP", 30},              {"ANLODIPINO 5MG 30 COMP", 30},
    {"CAPTOPRIL 25MG 30 COMP", 30},             {"ENALAPRIL 10MG 30 COMP", 30},
    {"METFORMINA 850MG 30 COMP", 30},           {"GLIBENCLAMIDA 5MG 30 COMP", 30},
    {"SINVASTATINA 20MG 30 COMP", 30},          {"ATORVASTATINA 20MG 30 COMP", 30},
    {"LEVOTIROXINA 50MCG 30 COMP", 30},         {"OMEPRAZOL 20MG 28 CAPS", 28},
    {"ÁCIDO ACETILSALICÍLICO 100MG 30 COMP", 30}, {"CLONAZEPAM 2MG 30 COMP", 30},
    {"FLUOXETINA 20MG 30 CAPS", 30},            {"SERTRALINA 50MG 30 COMP", 30},
    {"PROPRANOLOL 40MG 30 COMP", 30},           {"FUROSEMIDA 40MG 20 COMP", 20},
    {"ESPIRONOLACTONA 25MG 30 COMP", 30},       {"CARVEDILOL 6,25MG 30 COMP", 30},
    {"GLICLAZIDA 30MG 30 COMP", 30},            {"METILDOPA 250MG 30 COMP", 30},
    {"AMITRIPTILINA 25MG 30 COMP", 30},         {"CARBAMAZEPINA 200MG 20 COMP", 20},
    {"ÁCIDO FÓLICO 5MG 20 COMP", 20},           {"SULFATO FERROSO 40MG 50 COMP", 50},
    {"LOSARTANA POTÁSSICA 50MG 60 COMP", 60},   {"METFORMINA 500MG 60 COMP", 60},
    {"SINVASTATINA 40MG 60 COMP", 60},          {"DIGOXINA 0,25MG 30 COMP", 30},
    {"VARFARINA 5MG 30 COMP", 30},              {"RISPERIDONA 2MG 20 COMP", 20},
    {"VALSARTANA 160MG 28 COMP", 28},           {"ROSUVASTATINA 10MG 30 COMP", 30},
    {"PANTOPRAZOL 40MG 28 COMP", 28},           {"ESCITALOPRAM 10MG 30 COMP", 30},
    {"ALOPURINOL 300MG 30 COMP", 30},           {"NIFEDIPINO 20MG 30 COMP", 30},
};

quint64 rowSeed(quint64 seed, qint64 number)
{
    // The row number is multiplied by a fixed constant and xored into the seed, so each number
    // gets its own stream.
    return seed ^ (quint64(number) * 0x9E3779B97F4A7C15ULL);
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Nine random digits and the two CPF check digits, punctuated as ddd.ddd.ddd-dd.
QString taxpayerNumber(Random &random)
{
    // Each pass weights the digits so far from length + 1 down to 2 and appends a check digit: a
    // remainder below 2 gives 0, otherwise 11 minus the remainder, so a remainder of 7 gives 4.
    // The second pass includes the first check digit.
    QString digits = random.digits(9);
    for (int length = 9; length <= 10; ++length) {
        int sum = 0;
        for (int i = 0; i < length; ++i)
            sum += digits.at(i).digitValue() * (length + 1 - i);
        const int rest = sum % 11;
        digits.append(QChar(u'0' + (rest < 2 ? 0 : 11 - rest)));
    }
    return digits.left(3) + u'.' + digits.mid(3, 3) + u'.' + digits.mid(6, 3) + u'-' + digits.mid(9);
}

QString mobilePhone(Random &random)
{
    // A 9, four digits, a hyphen and four more digits.
    return u'9' + random.digits(4) + u'-' + random.digits(4);
}

QString landlinePhone(Random &random)
{
    // Starts with 2 or 3, then three digits, a hyphen and four digits.
    return QString::number(2 + random.below(2)) + random.digits(3) + u'-' + random.digits(4);
}

// EAN-13 with the Brazilian prefix 789 and its check digit.
QString barcode(int productIndex)
{
    // For the product indices used here, the number after "789" stays at nine digits, so the body
    // has the twelve digits the checksum reads.
    const QString body = QStringLiteral("789") + QString::number(100000000LL + productIndex * 7919LL);
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += body.at(i).digitValue() * (i % 2 ? 3 : 1);
    return body + QChar(u'0' + (10 - sum % 10) % 10);
}

struct ProductTexts
{
    QString barcode;
    QString description;
};

// Made once: ten million purchases share these few texts.
const QList<ProductTexts> &productTexts()
{
    // Built on the first call and reused afterwards; entry i matches Products[i].
    static const QList<ProductTexts> texts = [] {
        QList<ProductTexts> list;
        for (int i = 0; i < int(std::size(Products)); ++i)
            list.append({barcode(i), text(Products[i].description)});
        return list;
    }();
    return texts;
}

// Half to the even neighbour, as the purchase window rounds the duration.
int roundHalfEven(double value)
{
    // std::nearbyint rounds in the current floating-point rounding mode, which by default sends
    // ties to the even integer: 22.5 becomes 22 and 23.5 becomes 24.
    return int(std::nearbyint(value));
}

}

quint64 Random::next()
{
    // The state advances by a fixed step on each call, and the result is mixed by shifts and
    // multiplies, so equal seeds give equal streams.
    quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int Random::below(int bound)
{
    // Keeps the top 32 bits and scales them into [0, bound) by multiplying and dropping the low 32
    // bits: top bits 0x80000000 with bound 10 give 5. A bound of 0 yields 0.
    return int(((next() >> 32) * quint64(bound)) >> 32);
}

bool Random::chance(int percent)
{
    // chance(0) is never true and chance(100) is always true, since below(100) is at most 99.
    return below(100) < percent;
}

QString Random::digits(int count)
{
    // One draw of 0 to 9 per position, so leading zeros are kept.
    QString result(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        result[i] = QChar(u'0' + below(10));
    return result;
}

SyntheticPatients::SyntheticPatients(quint64 seed, const QStringList &sexCodes, const QStringList &maritalCodes)
    : m_seed(seed)
    , m_maritalCodes(maritalCodes)
{
    // Sex codes are used only when the given codes include both M and F; otherwise Sexo is stored
    // as null.
    if (sexCodes.contains(QLatin1String("M")) && sexCodes.contains(QLatin1String("F")))
        m_sexCodes = {QStringLiteral("M"), QStringLiteral("F")};
}

QStringList SyntheticPatients::fields()
{
    return {"CodCliente", "Cliente", "Sexo", "CodEstCivil", "Endereco", "Numero", "Complemento",
            "Bairro", "Cidade", "UF", "CEP", "Tel1", "Tel2", "CPF", "Identidade",
            "Nascimento", "DataCadastro", "Email", "Profissao", "ReceberEmail"};
}

QVariantList SyntheticPatients::row(qint64 code) const
{
    Random random(rowSeed(m_seed, code));
    const bool female = random.chance(55);
    // The name is one or two given names of the drawn sex, then a surname, with a particle a
    // quarter of the time, and often a second surname.
    QString name = text(female ? random.pick(FemaleNames) : random.pick(MaleNames));
    if (random.chance(35))
        name += u' ' + text(female ? random.pick(FemaleNames) : random.pick(MaleNames));
    name += u' ' + text(random.chance(25) ? random.pick(JoinedSurnames) : random.pick(Surnames));
    if (random.chance(65))
        name += u' ' + text(random.pick(Surnames));
    // Many records were typed without accents; the name order must not care.
    if (random.chance(20))
        name = TextFold::fold(name);

    const City &city = random.pick(Cities);
    const QString street = text(random.pick(StreetTypes)) + u' ' + text(random.pick(StreetNames));
    const QString number = random.chance(3) ? QStringLiteral("S/N") : QString::number(1 + random.below(3000));
    // The city's prefix plus eight random digits, cut to eight characters: prefix "24" keeps six
    // random digits, and prefix "2" keeps seven.
    const QString postal = QString(text(city.postalPrefix) + random.digits(8)).left(8);
    const QString tel1 = random.chance(60) ? mobilePhone(random) : landlinePhone(random);
    const QString tel2 = random.chance(40) ? mobilePhone(random) : QString();

    QString email;
    if (random.chance(55)) {
        // The address uses the folded, lower-case first and last words of the name, sometimes
        // followed by a number below 100.
        const QStringList parts = TextFold::fold(name).toLower().split(u' ');
        email = parts.first() + u'.' + parts.last() + (random.chance(50) ? QString::number(random.below(100)) : QString())
                + u'@' + text(random.pick(MailDomains));
    }

    QVariantList values;
    values.reserve(fields().size());
    values << code << name;
    // Index 1 is "F" and 0 is "M", following the order set in the constructor.
    values << (m_sexCodes.isEmpty() ? QVariant() : QVariant(m_sexCodes.at(female ? 1 : 0)));
    values << (m_maritalCodes.isEmpty() ? QVariant() : QVariant(random.pick(m_maritalCodes)));
    values << street << number << text(random.pick(Complements)) << text(random.pick(Districts))
           << text(city.name) << text(city.state)
           << QString(postal.left(2) + u'.' + postal.mid(2, 3) + u'-' + postal.mid(5, 3));
    values << tel1 << (tel2.isEmpty() ? QVariant() : QVariant(tel2));
    values << taxpayerNumber(random)
           << QString(random.digits(2) + u'.' + random.digits(3) + u'.' + random.digits(3) + u'-' + random.digits(1));
    // Birth dates fall within 85 × 365 days from 1930-01-01, and registration dates within 19 ×
    // 365 days from 2005-01-01.
    values << QDate(1930, 1, 1).addDays(random.below(85 * 365)) << QDate(2005, 1, 1).addDays(random.below(19 * 365));
    values << (email.isEmpty() ? QVariant() : QVariant(email)) << text(random.pick(Occupations));
    // ReceberEmail can be true only when an email address exists.
    values << (!email.isEmpty() && random.chance(70));
    return values;
}

// Both counts are raised to at least 1, so row() never divides by zero or takes a remainder by
// zero.
SyntheticPurchases::SyntheticPurchases(quint64 seed, qint64 purchases, qint64 patients)
    : m_seed(seed)
    , m_purchases(qMax<qint64>(1, purchases))
    , m_patients(qMax<qint64>(1, patients))
{}

QStringList SyntheticPurchases::fields()
{
    return {"ControleCRM", "CodCliente", "CodMedicamento", "Descricao", "Und", "ProxCompra",
            "Qtde", "Numdias", "Posologia", "DataCompra", "HoraCompra"};
}

QDate SyntheticPurchases::firstDay()
{
    return QDate(2019, 1, 1);
}

int SyntheticPurchases::spanDays()
{
    return 1826;
}

QDate SyntheticPurchases::typicalDay()
{
    return firstDay().addDays(spanDays() / 2);
}

QVariantList SyntheticPurchases::row(qint64 number) const
{
    // The seed is xored with a constant before the row number is mixed in, so purchase n and
    // patient code n draw different streams.
    Random random(rowSeed(m_seed ^ 0xC2B2AE3D27D4EB4FULL, number));
    // Dates rise with the row number, evenly over the span: with 3652 purchases, number 3 falls on
    // day (2 × 1826) / 3652 = 1, that is 2019-01-02.
    const QDate bought = firstDay().addDays((number - 1) * spanDays() / m_purchases);
    const int productIndex = random.below(int(std::size(Products)));
    const Product &product = Products[productIndex];
    // One package when chance(75) passes, otherwise 2 or 3.
    const int packages = random.chance(75) ? 1 : 2 + random.below(2);
    // A dose of 0 when chance(4) passes, otherwise 1 to 3.
    const int dose = random.chance(4) ? 0 : 1 + random.below(3);
    // Days are units × packages / dose, rounded: 30 units, 3 packages and a dose of 2 give 45
    // days. A dose of 0 gives 0 days.
    const int days = dose > 0 ? roundHalfEven(double(product.units) * packages / dose) : 0;
    const int grace = random.below(4);
    const QDate next = bought.addDays(days + grace);
    // A purchase without a next purchase keeps the zero date.
    const QDate stored = dose > 0 && next > bought ? next : QDate(1899, 12, 30);

    QVariantList values;
    values.reserve(fields().size());
    // The patient is 1 to m_patients by remainder. Values follow the fields() order: number,
    // patient, barcode, description, units, next date, packages, days, dose, purchase date, and a
    // time from 08:00 to 19:59:59.
    values << number << 1 + qint64(random.next() % quint64(m_patients)) << productTexts().at(productIndex).barcode
           << productTexts().at(productIndex).description << product.units << stored << packages << days << dose << bought
           << QTime(8, 0).addSecs(random.below(12 * 3600));
    return values;
}
