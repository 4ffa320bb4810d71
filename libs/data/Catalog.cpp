/*
 * Defines, once per process, the catalogue of tables: each table's fields with their types and
 * Alpha widths, its primary-key fields and its indexes, and finds tables, fields and indexes by
 * name without regard to case. Small helpers build FieldDef and IndexDef values, per-table
 * functions assemble the larger tables, and buildCatalog puts them all into one list in a fixed
 * order. Catalog::tables keeps that list in a function-local static, so the pointers that table(),
 * TableDef::field() and TableDef::index() return into it stay valid for the life of the program.
 */
#include "data/TableDef.h"

namespace Data {

// Linear scan ignoring case, so field("cliente") finds Cliente; it returns the first match or
// nullptr, and the pointer refers into fields, valid while this TableDef is neither changed nor
// destroyed.
const FieldDef *TableDef::field(const QString &fieldName) const
{
    for (const auto &f : fields) {
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

// Same rule for indexes: first case-insensitive match, nullptr when none matches.
const IndexDef *TableDef::index(const QString &indexName) const
{
    for (const auto &i : indexes) {
        if (i.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &i;
    }
    return nullptr;
}

namespace {

// Only Alpha fields carry a width; the helper below gives every other type 0.
FieldDef alpha(const QString &name, int width)
{
    return {name, FieldType::Alpha, width};
}

FieldDef field(const QString &name, FieldType type)
{
    // A free helper of this file, distinct from TableDef::field above.
    return {name, type, 0};
}

FieldDef shortInt(const QString &name) { return field(name, FieldType::Short); }
FieldDef number(const QString &name) { return field(name, FieldType::Number); }
FieldDef date(const QString &name) { return field(name, FieldType::Date); }
FieldDef timeOfDay(const QString &name) { return field(name, FieldType::Time); }
FieldDef logical(const QString &name) { return field(name, FieldType::Logical); }
FieldDef memo(const QString &name) { return field(name, FieldType::Memo); }
FieldDef autoInc(const QString &name) { return field(name, FieldType::AutoInc); }

// Builds an index with its flag false; the only index built here with it true is iQuestionario,
// added to the PRM page tables in buildCatalog.
IndexDef orderIndex(const QString &name, const QStringList &fields)
{
    return {name, fields, false};
}

// Clinical tables of Anamnesis II carry the patient code as "Controle".
TableDef clinical(const QString &name, QList<FieldDef> fields)
{
    // No primary key; the one index orders rows by Controle.
    return {name, std::move(fields), {}, {orderIndex("iControle", {"Controle"})}};
}

// A patient's reference values for one lipid: desirable limit, tolerable range, raised from.
void addReferenceRange(QList<FieldDef> &fields, const QString &desirable, const QString &prefix)
{
    // Appends four Short fields in this order: (CTotalDesejavel, CT) gives CTotalDesejavel,
    // CTToleravel1, CTToleravel2 and CTAumentado.
    fields << shortInt(desirable) << shortInt(prefix + "Toleravel1") << shortInt(prefix + "Toleravel2")
           << shortInt(prefix + "Aumentado");
}

TableDef patients()
{
    // The order of this list and of the appends below is the field order of Clientes; CodCliente,
    // an AutoInc field, is also its primary key.
    QList<FieldDef> f{
        autoInc("CodCliente"),
        alpha("Cliente", 50),
        alpha("Sexo", 1),
        alpha("Dependentes", 50),
        alpha("CodEstCivil", 1),
        alpha("Endereco", 50),
        alpha("Numero", 10),
        alpha("Complemento", 20),
        alpha("Referencia", 50),
        alpha("Bairro", 30),
        alpha("Cidade", 30),
        alpha("UF", 2),
        alpha("CEP", 10),
        alpha("Tel1", 12),
        alpha("Tel2", 12),
        alpha("CPF", 15),
        alpha("Identidade", 20),
        date("Nascimento"),
        date("DataCadastro"),
        date("UltimaCompra"),
        memo("InformacoesAdicionais"),
        alpha("CodTipo", 1),
        logical("Bloqueado"),
        alpha("CartaoAdicional", 16),
        alpha("Email", 60),
        memo("Hipersensibilidade"),
        memo("Observacoes"),
        shortInt("GliMinima"),
        shortInt("GliMaxima"),
    };
    // The reference ranges are split: CT, Tri, VLDL and LDL come first, then Profissao and the two
    // visit dates, then HDL and Lip, then the blood-type fields.
    addReferenceRange(f, "CTotalDesejavel", "CT");
    for (const char *prefix : {"Tri", "VLDL", "LDL"})
        addReferenceRange(f, QString::fromLatin1(prefix) + "Desejavel", QString::fromLatin1(prefix));
    f << alpha("Profissao", 60) << date("UltimaVisita") << date("ProximaVisita");
    for (const char *prefix : {"HDL", "Lip"})
        addReferenceRange(f, QString::fromLatin1(prefix) + "Desejavel", QString::fromLatin1(prefix));
    f << alpha("TipoSangue", 3) << memo("ObsTipoSangue") << logical("ReceberEmail");

    // Five single-field indexes besides the primary key CodCliente.
    return {"Clientes",
            f,
            {"CodCliente"},
            {orderIndex("iCliente", {"Cliente"}),
             orderIndex("iEndereco", {"Endereco"}),
             orderIndex("iTel1", {"Tel1"}),
             orderIndex("iTel2", {"Tel2"}),
             orderIndex("iNascimento", {"Nascimento"})}};
}

// The PRM page tables get no primary key and no index of their own here; buildCatalog adds
// iQuestionario to each.
TableDef prmPage1()
{
    return {"PRM001",
            {number("CodCliente"),
             alpha("Sintoma1", 120),
             alpha("Sintoma2", 120),
             alpha("Sintoma3", 120),
             alpha("TempoSintomas", 10),
             alpha("TomaMedicamento", 3),
             memo("QuaisMedicamentos"),
             alpha("QuemReceitou", 8),
             alpha("NomeQuemReceitou", 50),
             alpha("QualDosagem", 50),
             alpha("QuandoToma", 50),
             alpha("ComoToma", 50),
             alpha("QuantoTempoToma", 50),
             alpha("QuantoTempoUsar", 50),
             alpha("ApresentaReacao", 3),
             alpha("TemAlergiaMedicamento", 7),
             memo("QuaisAlergias"),
             number("Questionario"),
             memo("QualReacao")},
            {},
            {}};
}

TableDef prmPage2()
{
    // Questionario comes first in PRM002, while the other pages put it last or, in PRM001, next to
    // last.
    return {"PRM002",
            {number("Questionario"),
             number("CodCliente"),
             memo("ComoArmazena"),
             alpha("UsaPlanta", 3),
             memo("QuaisPlantas"),
             alpha("QualFrequencia", 50),
             alpha("Fuma", 3),
             alpha("QtdeFuma", 30),
             alpha("TomouBebidaDurante", 3),
             memo("QualBebidaDurante"),
             alpha("UsouBebidaTratamento", 3),
             memo("QualBebidaTratamento"),
             alpha("EstaGravida", 3),
             shortInt("MesesGravida"),
             alpha("EstaAmamentando", 3),
             shortInt("MesesAmamentando"),
             alpha("SeguePrescricao", 3),
             alpha("LerBula", 3)},
            {},
            {}};
}

TableDef prmPage3()
{
    return {"PRM003",
            {number("CodCliente"),
             alpha("EstCivil", 11),
             alpha("TemFilhos", 9),
             alpha("Escolaridade", 30),
             alpha("CasaPropria", 3),
             alpha("AguaTratada", 3),
             alpha("RedeEsgoto", 3),
             alpha("DoencasConhecidas", 3),
             memo("QuaisDoencas"),
             memo("ObsCasaPropria"),
             memo("Obs"),
             number("Questionario")},
            {},
            {}};
}

TableDef prmPage4()
{
    QList<FieldDef> f;
    // Fields are grouped by kind, not by row: Med1 to Med12, then Dose1 to Dose12, then Freq1 to
    // Freq12, 36 fields before Patologia1.
    for (int row = 1; row <= 12; ++row)
        f << alpha(QString("Med%1").arg(row), 30);
    for (int row = 1; row <= 12; ++row)
        f << alpha(QString("Dose%1").arg(row), 25);
    for (int row = 1; row <= 12; ++row)
        f << alpha(QString("Freq%1").arg(row), 25);
    f << alpha("Patologia1", 25) << alpha("Patologia2", 25) << number("CodCliente")
      << number("Questionario");
    return {"PRM004", f, {}, {}};
}

TableDef prmPage5()
{
    QList<FieldDef> f{number("CodCliente")};
    // Each name adds two Alpha fields, Coracao 3 wide and QuaisCoracao 80 wide, and likewise for
    // the other five.
    for (const char *condition : {"Coracao", "Depressao", "Epilepsia", "Diabetes", "Hiperlipidemia", "Gota"}) {
        const QString c = QString::fromLatin1(condition);
        f << alpha(c, 3) << alpha("Quais" + c, 80);
    }
    f << alpha("DietaEspecial", 3) << memo("QuaisDietas") << alpha("PrescMed", 3) << alpha("QuaisMed", 60)
      << alpha("NaoPrescMed", 3) << alpha("QuaisNaoPresc", 60) << number("Questionario");
    return {"PRM005", f, {}, {}};
}

TableDef prmPage6()
{
    return {"PRM006",
            {alpha("PRMDetectado", 3),
             alpha("QualPRM", 1),
             memo("ObsEstado"),
             alpha("TipoIntervencao", 1),
             memo("ObsIntervencao"),
             alpha("Aceita", 1),
             alpha("Resultado", 1),
             memo("ObsResultado"),
             number("CodCliente"),
             number("Questionario")},
            {},
            {}};
}

QList<TableDef> buildCatalog()
{
    // The order of this list is the order tables() returns.
    QList<TableDef> all;

    all << patients();
    // Code tables, each keyed by a single-character code.
    all << TableDef{"Sexo", {alpha("CodSexo", 1), alpha("Sexo", 9)}, {"CodSexo"}, {}};
    all << TableDef{"EstCivil", {alpha("CodEstCivil", 1), alpha("EstCivil", 13)}, {"CodEstCivil"}, {}};
    all << TableDef{"Tipos", {alpha("CodTipo", 1), alpha("Tipo", 20)}, {"CodTipo"}, {}};

    // Senha holds a whole Argon2id string (at most 127 characters).
    all << TableDef{"Users",
                    {alpha("CodUser", 4), alpha("User", 30), alpha("Tipo", 13), alpha("Senha", 128)},
                    {"CodUser"},
                    {orderIndex("iUser", {"User"})}};
    // Acessos has no primary key; iCodUserOpcao orders by user and then option.
    all << TableDef{"Acessos",
                    {alpha("CodUser", 4), alpha("Opcao", 3), logical("Ativa")},
                    {},
                    {orderIndex("iCodUser", {"CodUser"}), orderIndex("iCodUserOpcao", {"CodUser", "Opcao"})}};
    all << TableDef{"Opcoes",
                    {alpha("Opcao", 3),
                     alpha("Descricao", 50),
                     shortInt("N1"),
                     shortInt("N2"),
                     shortInt("N3"),
                     shortInt("N4"),
                     shortInt("N5")},
                    {"Opcao"},
                    {}};

    // Logradouros is keyed by the AutoInc Seq and indexed by Logradouro and by CEP.
    all << TableDef{"Logradouros",
                    {autoInc("Seq"),
                     number("Codigo"),
                     number("CodBairro"),
                     alpha("CEP", 8),
                     alpha("Complemento", 40),
                     alpha("Tipo", 13),
                     alpha("Logradouro", 47),
                     alpha("LogradouroCompleto", 60)},
                    {"Seq"},
                    {orderIndex("iLogradouro", {"Logradouro"}), orderIndex("iCEP", {"CEP"})}};
    // Bairros carries CodLocalidade, the key field of Localidades below.
    all << TableDef{"Bairros",
                    {number("CodLocalidade"), number("CodBairro"), alpha("Bairro", 50)},
                    {"CodBairro"},
                    {}};
    all << TableDef{"Localidades", {number("CodLocalidade"), alpha("Localidade", 50)}, {"CodLocalidade"}, {}};

    // PesoAltura and Doencas have no primary key; each is indexed by CodCliente through
    // iCodCliente.
    all << TableDef{"PesoAltura",
                    {number("CodCliente"), date("DataMedicao"), number("Peso"), number("Altura"), number("IMC")},
                    {},
                    {orderIndex("iCodCliente", {"CodCliente"})}};
    all << TableDef{"Doencas",
                    {number("CodCliente"),
                     date("DataDoenca"),
                     alpha("Crm", 10),
                     memo("Obs"),
                     alpha("Doenca", 60),
                     alpha("UF", 2)},
                    {},
                    {orderIndex("iCodCliente", {"CodCliente"})}};
    // Pressao, Glicose, FezesUrina, AcidoUrico and Colesterol go through clinical(), so each is
    // indexed by Controle only.
    all << clinical("Pressao",
                    {number("Controle"),
                     date("DataPressao"),
                     alpha("HoraPressao", 5),
                     shortInt("Diastolica"),
                     shortInt("Sistolica"),
                     memo("Observacao")});
    all << clinical("Glicose",
                    {number("Controle"),
                     date("DataGlicose"),
                     alpha("HoraGlicose", 5),
                     shortInt("Valor"),
                     memo("Observacao"),
                     alpha("Tipo", 8),
                     number("Glicosada")});
    all << clinical("FezesUrina", {number("Controle"), date("DataFezesUrina"), memo("Urina"), memo("Fezes")});
    all << clinical("AcidoUrico",
                    {number("Controle"),
                     date("DataAcido"),
                     memo("Observacao"),
                     number("AcidoUrico"),
                     number("Creatinina"),
                     number("Ureia")});
    all << clinical("Colesterol",
                    {number("Controle"),
                     date("DataColesterol"),
                     shortInt("Colesterol"),
                     shortInt("Triglicerideos"),
                     shortInt("Hdl"),
                     shortInt("Lipideos"),
                     shortInt("Vldl"),
                     shortInt("Ldl"),
                     alpha("Aspecto", 50),
                     memo("Observacao"),
                     alpha("Responsavel", 40),
                     alpha("Laboratorio", 40)});
    // Medicamentos is written out rather than built with clinical() because it adds the AutoInc
    // key Aux and a second index; iControleDataAux orders by Controle, then date, then Aux, so
    // entries of one day are ordered by Aux.
    all << TableDef{"Medicamentos",
                    {number("Controle"),
                     date("DataMedicamentos"),
                     autoInc("Aux"),
                     alpha("Medicamento", 50),
                     alpha("Posologia", 50),
                     alpha("ComoUsa", 50),
                     memo("Observacao"),
                     memo("Reacoes"),
                     alpha("CRM", 10),
                     alpha("UF", 2),
                     alpha("Tipo", 5)},
                    {"Aux"},
                    {orderIndex("iControle", {"Controle"}),
                     orderIndex("iControleDataAux", {"Controle", "DataMedicamentos", "Aux"})}};
    // Medicos has no primary key; iNumeroUFTipo extends iNumeroUF by Tipo.
    all << TableDef{"Medicos",
                    {alpha("UF", 2),
                     alpha("Numero", 10),
                     alpha("Tipo", 5),
                     alpha("Nome", 50),
                     alpha("Endereco", 50),
                     alpha("Bairro", 30),
                     alpha("Cidade", 30),
                     alpha("Telefone1", 20),
                     alpha("Telefone2", 20),
                     alpha("Email", 60),
                     alpha("UFTipo", 2),
                     alpha("Especialidade", 50)},
                    {},
                    {orderIndex("iNome", {"Nome"}),
                     orderIndex("iNumeroUF", {"Numero", "UFTipo"}),
                     orderIndex("iNumeroUFTipo", {"Numero", "UFTipo", "Tipo"})}};

    // PRM is keyed by the AutoInc Questionario; each page table has a Number field of the same
    // name and gets an index on it below.
    all << TableDef{"PRM",
                    {number("CodCliente"),
                     date("DataEstudo"),
                     alpha("HoraEstudo", 5),
                     autoInc("Questionario"),
                     alpha("Status", 12),
                     memo("Informacoes")},
                    {"Questionario"},
                    {orderIndex("iCodCliente", {"CodCliente"})}};
    // One detail row per questionnaire and page.
    const IndexDef byQuestionnaire{"iQuestionario", {"Questionario"}, true};
    // page is a copy, so the index is added to the copy that goes into the list; each page helper
    // builds a fresh TableDef on every call.
    for (TableDef page : {prmPage1(), prmPage2(), prmPage3(), prmPage4(), prmPage5(), prmPage6()}) {
        page.indexes << byQuestionnaire;
        all << page;
    }

    // produtos has no primary key; it is indexed by Descricao and by CodBarra.
    all << TableDef{"produtos",
                    {alpha("CodBarra", 13),
                     alpha("Descricao", 40),
                     number("Und_Embalagem"),
                     alpha("CodClass", 2),
                     alpha("Usocontinuo", 3),
                     alpha("Status", 7)},
                    {},
                    {orderIndex("iDescricao", {"Descricao"}), orderIndex("iCodBarra", {"CodBarra"})}};
    // CodClassificacao is 2 wide, the same width as CodClass in produtos.
    all << TableDef{"ClassProduto",
                    {alpha("CodClassificacao", 2), alpha("Classificacao", 25)},
                    {"CodClassificacao"},
                    {}};
    // crm is keyed by the AutoInc ControleCRM; iProxCompra has two fields, so one day's rows come
    // out ordered by CodCliente.
    all << TableDef{"crm",
                    {autoInc("ControleCRM"),
                     number("CodCliente"),
                     alpha("CodMedicamento", 13),
                     alpha("Descricao", 40),
                     number("Und"),
                     date("ProxCompra"),
                     number("Qtde"),
                     number("Numdias"),
                     number("Posologia"),
                     number("CodAtendente"),
                     date("DataCompra"),
                     timeOfDay("HoraCompra")},
                    {"ControleCRM"},
                    {orderIndex("iCodCliente", {"CodCliente"}),
                     orderIndex("iDataCompra", {"DataCompra"}),
                     // The next-purchase list reads one day's purchases in patient order.
                     orderIndex("iProxCompra", {"ProxCompra", "CodCliente"})}};

    // iDataHora orders visits by date, then by time.
    all << TableDef{"visitas",
                    {autoInc("Controle"),
                     date("Dataconsulta"),
                     timeOfDay("Horaconsulta"),
                     number("Codpaciente"),
                     alpha("Nome", 40),
                     alpha("Tel1", 14),
                     alpha("Tel2", 14),
                     alpha("Realizada", 3)},
                    {"Controle"},
                    {orderIndex("iDataHora", {"Dataconsulta", "Horaconsulta"})}};
    // A table of one memo field, with neither key nor index.
    all << TableDef{"avisos", {memo("Avisos")}, {}, {}};

    return all;
}

} // namespace

namespace Catalog {

// Built on the first call; C++ initializes a function-local static once even across threads, and
// pointers into it stay valid until the program ends.
const QList<TableDef> &tables()
{
    static const QList<TableDef> all = buildCatalog();
    return all;
}

const TableDef *table(const QString &name)
{
    // Everything from the first dot on is dropped, so Clientes.db and clientes.x.y both find
    // Clientes; the remaining name is compared without case.
    QString bare = name;
    const auto dot = bare.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        bare.truncate(dot);
    for (const auto &t : tables()) {
        if (t.name.compare(bare, Qt::CaseInsensitive) == 0)
            return &t;
    }
    // An unknown name, or one that is empty before its dot, gives nullptr, since every catalogue
    // table has a non-empty name.
    return nullptr;
}

}

} // namespace Data
