/*
 * Checks the catalogue rows that a fresh installation writes, on each backend. Option rows point
 * at main-menu items through the indices N1 (top level) and N2 (sub-item, or -1 for none). The
 * tests map these indices through mainMenu back to captions and require that each grantable
 * caption has exactly one option row. Other tests read the lookup tables, the single
 * administrator, its hashed password, its access rows and the sample of postal codes. Most tests
 * share one installed database per backend. Two tests instead create their own SQLite database
 * after changing a workstation setting, to see how the installation follows that setting.
 */
#include "data/Alias.h"
#include "support/DataTestSupport.h"
#include "data/PasswordHash.h"
#include "data/Query.h"

#include <QRegularExpression>
#include <QSet>

using namespace Data;

namespace {

// The main menu as the user sees it: top-level items with their sub-items, separators included
// (empty captions). Headers with sub-items, separators, "Log-off" and "Sair" are never granted.
struct MenuItem
{
    QString caption;
    QStringList subItems;
};

// N1 and N2 index this list, so reordering it changes the caption each option row maps to. Empty
// strings keep the slots of separators so that the indices stay aligned: N1 1 with N2 -1 is
// "Agenda", and N1 0 with N2 4 is "Usuários".
const QList<MenuItem> mainMenu{
    {"Cadastros", {"Pacientes", "Produtos", "Profissionais de saúde", "", "Usuários"}},
    {"Agenda", {}},
    {"Relatórios",
     {"Aniversariantes", "Pacientes novos", "Pacientes inativos", "Próxima compra", "Relação de pacientes"}},
    {"Ferramentas",
     {"Avisos", "Calculadora", "Calendário", "Configurações regionais", "Exportar e-mail´s (Outlook express)",
      "Propriedades de vídeo", "", "Sobre", "Configurações"}},
    {"Log-off", {}},
    {"Sair", {}},
};

// Items that are checked in both directions: an option row for them fails, and a missing row is
// not required.
bool alwaysEnabled(const QString &caption)
{
    return caption == QLatin1String("Log-off") || caption == QLatin1String("Sair");
}

// Every row of a catalogue table in the given order.
QList<QVariantMap> rows(Database &database, const QString &table, const QString &orderBy)
{
    // A failed query only warns and yields an empty list. The caller then sees an empty table, and
    // the checks that require rows catch it.
    Query query(database, table);
    query.orderBy({orderBy});
    QList<QVariantMap> result;
    QString error;
    if (!query.exec(&error)) {
        qWarning("%s", qPrintable(error));
        return result;
    }
    while (query.next())
        result << query.values();
    return result;
}

}

class TestInstallationData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void optionsAddressEveryWorkItemOnce_data() { DataTestSupport::addBackendRows(); }
    void optionsAddressEveryWorkItemOnce()
    {
        TERVANE_SHARED_DATABASE(installed, m_installed);
        QSet<QString> granted;
        QSet<QString> codes;
        for (const QVariantMap &option : rows(*installed, "Opcoes", "Opcao")) {
            const QString code = option.value("Opcao").toString();
            // Exactly three digits, each code appearing once.
            QVERIFY2(QRegularExpression("^\\d{3}$").match(code).hasMatch(), qPrintable(code));
            QVERIFY(!codes.contains(code));
            codes << code;
            const int n1 = option.value("N1").toInt();
            const int n2 = option.value("N2").toInt();
            // Only two menu levels exist, so the deeper indices must all be -1.
            for (const char *deeper : {"N3", "N4", "N5"})
                QCOMPARE(option.value(deeper).toInt(), -1);
            QVERIFY2(n1 >= 0 && n1 < mainMenu.size(), qPrintable(code));
            const MenuItem &top = mainMenu.at(n1);
            QString caption;
            // N2 -1 names the top-level item itself, which is allowed only when that item opens no
            // submenu.
            if (n2 == -1) {
                QVERIFY2(top.subItems.isEmpty(), qPrintable(code + ": a submenu header is not a work item"));
                caption = top.caption;
            } else {
                QVERIFY2(n2 >= 0 && n2 < top.subItems.size(), qPrintable(code));
                caption = top.subItems.at(n2);
                QVERIFY2(!caption.isEmpty(), qPrintable(code + ": a separator"));
            }
            QVERIFY2(!alwaysEnabled(caption), qPrintable(code));
            // The description may carry text before the caption but must end with it.
            QVERIFY2(option.value("Descricao").toString().endsWith(caption), qPrintable(code));
            QVERIFY2(!granted.contains(caption), qPrintable(caption));
            granted << caption;
        }
        // The reverse direction: each real item has a row. Together with the uniqueness check
        // above, every grantable item is addressed exactly once.
        for (const MenuItem &top : mainMenu) {
            const QStringList items = top.subItems.isEmpty() ? QStringList{top.caption} : top.subItems;
            for (const QString &item : items) {
                if (!item.isEmpty() && !alwaysEnabled(item))
                    QVERIFY2(granted.contains(item), qPrintable(item + " has no option row"));
            }
        }
    }

    void lookupTablesHoldTheirCodes_data() { DataTestSupport::addBackendRows(); }
    void lookupTablesHoldTheirCodes()
    {
        TERVANE_SHARED_DATABASE(installed, m_installed);
        QMap<QString, QString> sexes;
        for (const QVariantMap &row : rows(*installed, "Sexo", "CodSexo"))
            sexes.insert(row.value("CodSexo").toString(), row.value("Sexo").toString());
        // Comparing whole maps allows no extra codes beyond F and M.
        QCOMPARE(sexes, (QMap<QString, QString>{{"F", "FEMININO"}, {"M", "MASCULINO"}}));

        QMap<QString, QString> statuses;
        for (const QVariantMap &row : rows(*installed, "EstCivil", "CodEstCivil"))
            statuses.insert(row.value("CodEstCivil").toString(), row.value("EstCivil").toString());
        QCOMPARE(statuses.value("S"), QString("SOLTEIRO(A)"));
        QCOMPARE(statuses.value("C"), QString("CASADO(A)"));
        QCOMPARE(statuses.value("V"), QString::fromUtf8("VIÚVO(A)"));
        QCOMPARE(statuses.value("D"), QString("DIVORCIADO(A)"));

        QVERIFY(!rows(*installed, "Tipos", "CodTipo").isEmpty());

        const auto lines = rows(*installed, "ClassProduto", "CodClassificacao");
        QVERIFY(lines.size() >= 5);
        for (const QVariantMap &line : lines) {
            const QString code = line.value("CodClassificacao").toString();
            // Codes are exactly two characters long.
            QCOMPARE(code.size(), 2);
            // The line windows take the code back from the first two characters of the name.
            QVERIFY2(line.value("Classificacao").toString().startsWith(code), qPrintable(code));
        }
    }

    void administratorHoldsTheInitialPassword_data() { DataTestSupport::addBackendRows(); }
    void administratorHoldsTheInitialPassword()
    {
        TERVANE_SHARED_DATABASE(installed, m_installed);
        const auto users = rows(*installed, "Users", "CodUser");
        QCOMPARE(users.size(), 1);
        const QVariantMap admin = users.first();
        QCOMPARE(admin.value("CodUser").toString(), QString("0001"));
        QCOMPARE(admin.value("User").toString(), QString("ADMINISTRADOR"));
        const QString hash = admin.value("Senha").toString();
        // The stored value is not the plain password. It must accept "4827" and reject the near
        // miss "4828".
        QVERIFY(hash != QLatin1String("4827"));
        QVERIFY(PasswordHash::verify(hash, "4827"));
        QVERIFY(!PasswordHash::verify(hash, "4828"));
    }

    // The setting is written before create so that the installation reads it. The lower-case value
    // is stored as the hash of its capitals, so only "AB1C" verifies, and the default "4827" no
    // longer does.
    void initialPasswordSettingIsHashedInCapitals()
    {
        TestDatabase db("sqlite");
        WorkstationSettings::setValue("usuarios/senhaInicial", "ab1c");
        QString error;
        QVERIFY2(db.create(&error), qPrintable(error));
        // value(0) on an empty list gives an empty map and so an empty hash, which makes the
        // checks fail instead of crashing.
        const QString hash = rows(db.database(), "Users", "CodUser").value(0).value("Senha").toString();
        QVERIFY(PasswordHash::verify(hash, "AB1C"));
        QVERIFY(!PasswordHash::verify(hash, "ab1c"));
        QVERIFY(!PasswordHash::verify(hash, "4827"));
    }

    void administratorHasEveryOptionActive_data() { DataTestSupport::addBackendRows(); }
    void administratorHasEveryOptionActive()
    {
        TERVANE_SHARED_DATABASE(installed, m_installed);
        QStringList options;
        for (const QVariantMap &option : rows(*installed, "Opcoes", "Opcao"))
            options << option.value("Opcao").toString();
        QStringList granted;
        for (const QVariantMap &access : rows(*installed, "Acessos", "Opcao")) {
            QCOMPARE(access.value("CodUser").toString(), QString("0001"));
            QVERIFY(access.value("Ativa").toBool());
            granted << access.value("Opcao").toString();
        }
        QVERIFY(!options.isEmpty());
        // The comparison is order-sensitive; both lists are sorted by Opcao. Acessos must
        // therefore hold exactly one active row of user 0001 for each option, with none missing
        // and none doubled.
        QCOMPARE(granted, options);
    }

    void postalCodeSampleIsConsistent_data() { DataTestSupport::addBackendRows(); }
    void postalCodeSampleIsConsistent()
    {
        TERVANE_SHARED_DATABASE(installed, m_installed);
        QMap<qint64, QString> cities;
        for (const QVariantMap &city : rows(*installed, "Localidades", "CodLocalidade"))
            cities.insert(city.value("CodLocalidade").toLongLong(), city.value("Localidade").toString());
        // Exactly one city in the sample.
        QCOMPARE(cities.values(), QStringList{QString::fromUtf8("NITERÓI")});

        QSet<qint64> districts;
        for (const QVariantMap &district : rows(*installed, "Bairros", "CodBairro")) {
            // Every district must point at a city that exists in the sample.
            QVERIFY(cities.contains(district.value("CodLocalidade").toLongLong()));
            QVERIFY(!district.value("Bairro").toString().isEmpty());
            districts << district.value("CodBairro").toLongLong();
        }
        QVERIFY(districts.size() >= 20);

        const auto streets = rows(*installed, "Logradouros", "Seq");
        QVERIFY(streets.size() >= 200);
        QSet<QString> ceps;
        for (const QVariantMap &street : streets) {
            const QString cep = street.value("CEP").toString();
            QVERIFY2(QRegularExpression("^\\d{8}$").match(cep).hasMatch(), qPrintable(cep));
            // Niterói's own range of postal codes.
            QVERIFY2(cep >= QLatin1String("24000000") && cep <= QLatin1String("24399999"), qPrintable(cep));
            QVERIFY2(!ceps.contains(cep), qPrintable(cep));
            ceps << cep;
            // Every street must belong to a district that exists in the sample.
            QVERIFY(districts.contains(street.value("CodBairro").toLongLong()));
            QVERIFY(street.value("LogradouroCompleto").toString().endsWith(street.value("Logradouro").toString()));
        }
    }

    void stateWithoutSampleStartsWithEmptyPostalCodes()
    {
        TestDatabase db("sqlite");
        // The state is changed before create, so the installation writes no street or city rows
        // for it.
        WorkstationSettings::setValue("enderecos/uf", "AC");
        QString error;
        QVERIFY2(db.create(&error), qPrintable(error));
        QVERIFY(rows(db.database(), "Logradouros", "Seq").isEmpty());
        QVERIFY(rows(db.database(), "Localidades", "CodLocalidade").isEmpty());
        QCOMPARE(rows(db.database(), "Users", "CodUser").size(), 1); // the rest is installed as usual
    }

private:
    // The checks of a fresh installation only read, so they share one new database per backend.
    SharedTestDatabases m_installed{nullptr};
};

QTEST_GUILESS_MAIN(TestInstallationData)
#include "tst_installationdata.moc"
