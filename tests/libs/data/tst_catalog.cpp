/*
 * Checks the built-in Catalog of table definitions against the expected layout. The checks cover
 * the exact list of tables, and lookup that ignores case and a ".db" extension in any case. They
 * also cover the type and width of selected fields, the field counts of some tables, and the
 * primary keys, where an empty key means a hidden key. Named indexes and their field order are
 * checked, along with every field order that must have an index. layoutsAreConsistent then walks
 * every table and enforces the rules that hold across the whole catalog.
 */
#include "data/TableDef.h"

#include <QSet>
#include <QTest>

using namespace Data;

// Lets FieldType serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Data::FieldType)

class TestCatalog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The sizes are equal and each of the 31 distinct expected names is present, so the catalog
    // holds exactly these tables, with none extra and none twice.
    void everyTableOfTheAliasIsListed()
    {
        const QStringList expected{"Clientes", "Sexo", "EstCivil", "Tipos", "Users", "Acessos", "Opcoes",
                                   "Logradouros", "Bairros", "Localidades", "PesoAltura", "Doencas",
                                   "Pressao", "Glicose", "FezesUrina", "AcidoUrico", "Colesterol",
                                   "Medicamentos", "Medicos", "PRM", "PRM001", "PRM002", "PRM003",
                                   "PRM004", "PRM005", "PRM006", "produtos", "ClassProduto", "crm",
                                   "visitas", "avisos"};
        QStringList names;
        for (const auto &t : Catalog::tables())
            names << t.name;
        QCOMPARE(names.size(), expected.size());
        for (const auto &name : expected)
            QVERIFY2(names.contains(name), qPrintable(name)); // spelled exactly, case included
    }

    // The lookup string carries a ".db" extension in either case, or none, and differs in case
    // from the stored name. The name returned is always the catalog's own spelling, so "CRM.db"
    // finds "crm".
    void tablesAreFoundWithoutRegardToCaseOrExtension_data()
    {
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("name");
        QTest::newRow("bare") << "Clientes" << "Clientes";
        QTest::newRow("upper extension") << "Clientes.DB" << "Clientes";
        QTest::newRow("purchase table in capitals") << "CRM.db" << "crm";
        QTest::newRow("products in capitals") << "PRODUTOS" << "produtos";
        QTest::newRow("lower extension") << "Acessos.db" << "Acessos";
        QTest::newRow("detail page") << "prm004.DB" << "PRM004";
    }
    void tablesAreFoundWithoutRegardToCaseOrExtension()
    {
        QFETCH(QString, lookup);
        QFETCH(QString, name);
        const TableDef *table = Catalog::table(lookup);
        QVERIFY(table);
        QCOMPARE(table->name, name);
    }

    // Only whole names match: "PRM00" finds neither PRM nor PRM001. "PRM.db" finds PRM itself, not
    // a table whose name merely starts with PRM. An empty name finds nothing.
    void unknownTableIsNotFound()
    {
        QVERIFY(!Catalog::table("Fornecedores"));
        QVERIFY(!Catalog::table(""));
        QVERIFY(!Catalog::table("PRM00")); // no prefix matches
        QCOMPARE(Catalog::table("PRM.db")->name, QString("PRM"));
    }

    // Only Alpha fields have a width. Every other type is listed with 0, as layoutsAreConsistent
    // demands.
    void fieldsHaveTheirTypesAndWidths_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<int>("width");
        QTest::newRow("patient code") << "Clientes" << "CodCliente" << FieldType::AutoInc << 0;
        QTest::newRow("patient name") << "Clientes" << "Cliente" << FieldType::Alpha << 50;
        QTest::newRow("patient postal code") << "Clientes" << "CEP" << FieldType::Alpha << 10;
        QTest::newRow("patient taxpayer number") << "Clientes" << "CPF" << FieldType::Alpha << 15;
        QTest::newRow("patient blood type") << "Clientes" << "TipoSangue" << FieldType::Alpha << 3;
        QTest::newRow("patient notes") << "Clientes" << "InformacoesAdicionais" << FieldType::Memo << 0;
        QTest::newRow("patient glucose limit") << "Clientes" << "GliMaxima" << FieldType::Short << 0;
        QTest::newRow("patient total cholesterol") << "Clientes" << "CTotalDesejavel" << FieldType::Short << 0;
        QTest::newRow("patient lipid bound") << "Clientes" << "LipAumentado" << FieldType::Short << 0;
        QTest::newRow("patient e-mail wish") << "Clientes" << "ReceberEmail" << FieldType::Logical << 0;
        QTest::newRow("user code") << "Users" << "CodUser" << FieldType::Alpha << 4;
        QTest::newRow("user name") << "Users" << "User" << FieldType::Alpha << 30;
        QTest::newRow("password hash") << "Users" << "Senha" << FieldType::Alpha << 128;
        QTest::newRow("option path") << "Opcoes" << "N3" << FieldType::Short << 0;
        QTest::newRow("option description") << "Opcoes" << "Descricao" << FieldType::Alpha << 50;
        QTest::newRow("access active") << "Acessos" << "Ativa" << FieldType::Logical << 0;
        QTest::newRow("street") << "Logradouros" << "Logradouro" << FieldType::Alpha << 47;
        QTest::newRow("street postal code") << "Logradouros" << "CEP" << FieldType::Alpha << 8;
        QTest::newRow("district code") << "Bairros" << "CodBairro" << FieldType::Number << 0;
        QTest::newRow("disease") << "Doencas" << "Doenca" << FieldType::Alpha << 60;
        QTest::newRow("glucose type") << "Glicose" << "Tipo" << FieldType::Alpha << 8;
        QTest::newRow("medication row") << "Medicamentos" << "Aux" << FieldType::AutoInc << 0;
        QTest::newRow("council") << "Medicos" << "Tipo" << FieldType::Alpha << 5;
        QTest::newRow("questionnaire") << "PRM" << "Questionario" << FieldType::AutoInc << 0;
        QTest::newRow("symptom") << "PRM001" << "Sintoma3" << FieldType::Alpha << 120;
        QTest::newRow("months pregnant") << "PRM002" << "MesesGravida" << FieldType::Short << 0;
        QTest::newRow("twelfth frequency") << "PRM004" << "Freq12" << FieldType::Alpha << 25;
        QTest::newRow("gout medicines") << "PRM005" << "QuaisGota" << FieldType::Alpha << 80;
        QTest::newRow("problem category") << "PRM006" << "QualPRM" << FieldType::Alpha << 1;
        QTest::newRow("bar code") << "produtos" << "CodBarra" << FieldType::Alpha << 13;
        QTest::newRow("product line name") << "ClassProduto" << "Classificacao" << FieldType::Alpha << 25;
        QTest::newRow("next purchase") << "crm" << "ProxCompra" << FieldType::Date << 0;
        QTest::newRow("purchase time") << "crm" << "HoraCompra" << FieldType::Time << 0;
        QTest::newRow("visit hour") << "visitas" << "Horaconsulta" << FieldType::Time << 0;
        QTest::newRow("visit name copy") << "visitas" << "Nome" << FieldType::Alpha << 40;
        QTest::newRow("notices") << "avisos" << "Avisos" << FieldType::Memo << 0;
    }
    // The field is looked up by its lowercased name, yet f->name must come back in the catalog's
    // spelling.
    void fieldsHaveTheirTypesAndWidths()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(FieldType, type);
        QFETCH(int, width);
        const TableDef *t = Catalog::table(table);
        QVERIFY(t);
        const FieldDef *f = t->field(field.toLower()); // fields too are matched without regard to case
        QVERIFY2(f, qPrintable(field));
        QCOMPARE(f->name, field);
        QCOMPARE(f->type, type);
        QCOMPARE(f->width, width);
    }

    // The counts take in every field of the table, whatever its type.
    void fieldCounts_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("count");
        QTest::newRow("patients") << "Clientes" << 59;
        QTest::newRow("page 4") << "PRM004" << 40;
        QTest::newRow("page 5") << "PRM005" << 20;
        QTest::newRow("professionals") << "Medicos" << 12;
        QTest::newRow("purchases") << "crm" << 12;
    }
    void fieldCounts()
    {
        QFETCH(QString, table);
        QFETCH(int, count);
        QCOMPARE(Catalog::table(table)->fields.size(), count);
    }

    // An empty key list marks a table without a declared primary key.
    void keysAreTheGivenOnes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("key");
        QTest::newRow("patients") << "Clientes" << QStringList{"CodCliente"};
        QTest::newRow("users") << "Users" << QStringList{"CodUser"};
        QTest::newRow("sex") << "Sexo" << QStringList{"CodSexo"};
        QTest::newRow("marital status") << "EstCivil" << QStringList{"CodEstCivil"};
        QTest::newRow("districts") << "Bairros" << QStringList{"CodBairro"};
        QTest::newRow("cities") << "Localidades" << QStringList{"CodLocalidade"};
        QTest::newRow("questionnaires") << "PRM" << QStringList{"Questionario"};
        QTest::newRow("purchases") << "crm" << QStringList{"ControleCRM"};
        QTest::newRow("visits") << "visitas" << QStringList{"Controle"};
        QTest::newRow("access rows") << "Acessos" << QStringList{};
        QTest::newRow("professionals") << "Medicos" << QStringList{};
        QTest::newRow("blood pressure") << "Pressao" << QStringList{};
        QTest::newRow("notices") << "avisos" << QStringList{};
    }
    // hasHiddenKey must be true exactly when the declared key is empty.
    void keysAreTheGivenOnes()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, key);
        const TableDef *t = Catalog::table(table);
        QCOMPARE(t->primaryKey, key);
        QCOMPARE(t->hasHiddenKey(), key.isEmpty());
    }

    // The fields are listed in index order. iQuestionario on PRM003 is the one unique index here,
    // allowing a single detail row per questionnaire. iCliente is not unique, so two patients may
    // share a name.
    void namedIndexesCoverTheirFields_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("unique");
        QTest::newRow("street") << "Logradouros" << "iLogradouro" << QStringList{"Logradouro"} << false;
        QTest::newRow("postal code") << "Logradouros" << "iCEP" << QStringList{"CEP"} << false;
        QTest::newRow("purchases by patient") << "crm" << "iCodCliente" << QStringList{"CodCliente"} << false;
        QTest::newRow("purchases by date") << "crm" << "iDataCompra" << QStringList{"DataCompra"} << false;
        QTest::newRow("medicines by date")
            << "Medicamentos" << "iControleDataAux" << QStringList{"Controle", "DataMedicamentos", "Aux"} << false;
        QTest::newRow("professional identity")
            << "Medicos" << "iNumeroUFTipo" << QStringList{"Numero", "UFTipo", "Tipo"} << false;
        QTest::newRow("login order") << "Acessos" << "iCodUserOpcao" << QStringList{"CodUser", "Opcao"} << false;
        QTest::newRow("visits by day") << "visitas" << "iDataHora" << QStringList{"Dataconsulta", "Horaconsulta"}
                                       << false;
        QTest::newRow("one detail row per questionnaire")
            << "PRM003" << "iQuestionario" << QStringList{"Questionario"} << true;
        QTest::newRow("same name twice allowed") << "Clientes" << "iCliente" << QStringList{"Cliente"} << false;
    }
    // Index names are found without regard to case: the upper-case form of "iCEP" still finds it.
    void namedIndexesCoverTheirFields()
    {
        QFETCH(QString, table);
        QFETCH(QString, index);
        QFETCH(QStringList, fields);
        QFETCH(bool, unique);
        const IndexDef *i = Catalog::table(table)->index(index.toUpper());
        QVERIFY2(i, qPrintable(index));
        QCOMPARE(i->fields, fields);
        QCOMPARE(i->unique, unique);
    }

    // Each row is matched against whole indexes in order. Medicos {"Numero","UFTipo"} therefore
    // needs an index on exactly those two fields, and the three-field iNumeroUFTipo does not
    // count.
    void everyFieldOrderUsedByTheWindowsHasAnIndex_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("patients by name") << "Clientes" << QStringList{"Cliente"};
        QTest::newRow("patients by address") << "Clientes" << QStringList{"Endereco"};
        QTest::newRow("patients by first phone") << "Clientes" << QStringList{"Tel1"};
        QTest::newRow("patients by second phone") << "Clientes" << QStringList{"Tel2"};
        QTest::newRow("users by name") << "Users" << QStringList{"User"};
        QTest::newRow("access rows of a user") << "Acessos" << QStringList{"CodUser"};
        QTest::newRow("products by description") << "produtos" << QStringList{"Descricao"};
        QTest::newRow("products by bar code") << "produtos" << QStringList{"CodBarra"};
        QTest::newRow("professionals by name") << "Medicos" << QStringList{"Nome"};
        QTest::newRow("professional of a disease") << "Medicos" << QStringList{"Numero", "UFTipo"};
        QTest::newRow("weights of a patient") << "PesoAltura" << QStringList{"CodCliente"};
        QTest::newRow("diseases of a patient") << "Doencas" << QStringList{"CodCliente"};
        QTest::newRow("readings of a patient") << "Glicose" << QStringList{"Controle"};
        QTest::newRow("questionnaires of a patient") << "PRM" << QStringList{"CodCliente"};
        QTest::newRow("page of a questionnaire") << "PRM006" << QStringList{"Questionario"};
    }
    void everyFieldOrderUsedByTheWindowsHasAnIndex()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, fields);
        // Once an index matches, found stays true for the rest of the loop.
        bool found = false;
        for (const auto &i : Catalog::table(table)->indexes)
            found = found || i.fields == fields;
        QVERIFY(found);
    }

    // The rules are checked for every table. Field names must be unique ignoring case. A field has
    // a width exactly when it is Alpha. An AutoInc field may exist only as the sole field of the
    // primary key. Every key field must exist. Every index needs at least one field, a name other
    // than PRIMARY in any case, a name unique ignoring case, and fields that exist.
    void layoutsAreConsistent()
    {
        for (const auto &t : Catalog::tables()) {
            QSet<QString> names;
            int autoIncs = 0;
            for (const auto &f : t.fields) {
                QVERIFY2(!names.contains(f.name.toLower()), qPrintable(t.name + "." + f.name));
                names.insert(f.name.toLower());
                // An Alpha field with width 0 fails this check, and so does a Short field given a
                // width.
                QCOMPARE(f.width > 0, f.type == FieldType::Alpha);
                if (f.type == FieldType::AutoInc)
                    ++autoIncs;
            }
            // A counter assigned by the table is the table's key.
            QVERIFY2(autoIncs == 0 || (t.primaryKey.size() == 1
                                       && t.field(t.primaryKey.first())->type == FieldType::AutoInc),
                     qPrintable(t.name));
            for (const auto &k : t.primaryKey)
                QVERIFY2(t.field(k), qPrintable(t.name + "." + k));
            QSet<QString> indexNames;
            for (const auto &i : t.indexes) {
                QVERIFY(!i.fields.isEmpty());
                // The name "primary" in any mix of case is rejected for a named index.
                QVERIFY2(i.name.compare("PRIMARY", Qt::CaseInsensitive) != 0, qPrintable(t.name));
                QVERIFY2(!indexNames.contains(i.name.toLower()), qPrintable(t.name + "." + i.name));
                indexNames.insert(i.name.toLower());
                for (const auto &f : i.fields)
                    QVERIFY2(t.field(f), qPrintable(t.name + "." + i.name + ": " + f));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
