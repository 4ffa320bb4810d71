/*
 * Tests Accessibility, which turns captions into names that a screen reader can read.
 * withoutMnemonic removes the single ampersand that marks a keyboard mnemonic. nameControls walks
 * a built window and names each control after the text a user sees on it or beside it. The second
 * test builds one form with every such text source (row labels, buddy labels with markup,
 * captions, tool tips, group titles, tab captions), calls nameControls once, and checks each
 * control.
 */
#include "kit/Accessibility.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Kit;

class TestAccessibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void withoutMnemonic_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("read");
        QTest::newRow("mnemonic first") << "&Gravar" << "Gravar";
        QTest::newRow("mnemonic inside") << "ESC - &Fechar" << "ESC - Fechar";
        // A doubled ampersand is an escaped literal, so "&&" reads as one "&" and marks no letter.
        QTest::newRow("doubled ampersand") << "Ativar && Desativar" << "Ativar & Desativar";
        QTest::newRow("no mnemonic") << "F8 - Incluir" << "F8 - Incluir";
        // An ampersand with no character after it marks nothing, so it is kept as written.
        QTest::newRow("trailing ampersand") << "A&" << "A&";
    }

    void withoutMnemonic()
    {
        QFETCH(QString, caption);
        QFETCH(QString, read);
        QCOMPARE(Accessibility::withoutMnemonic(caption), read);
    }

    void controlsAreNamedAfterWhatTheUserReads()
    {
        QWidget window;
        auto form = new QFormLayout(&window);
        auto edCliente = new QLineEdit;
        edCliente->setObjectName("Cliente");
        form->addRow(QString("&Paciente:"), edCliente);
        auto edCPF = new QLineEdit;
        edCPF->setObjectName("CPF");
        // The buddy label holds rich text. The expected name "CPF:" shows that the markup is
        // dropped, not read.
        auto cpfLabel = new QLabel("<b>CPF:</b>");
        cpfLabel->setBuddy(edCPF);
        form->addRow(cpfLabel, edCPF);
        auto btGravar = new QPushButton("F12 - &Gravar");
        btGravar->setObjectName("btGravar");
        form->addRow(btGravar);
        auto ativo = new QCheckBox("&Ativo");
        ativo->setObjectName("Ativo");
        form->addRow(ativo);
        auto btNav = new QToolButton;
        btNav->setObjectName("btNav");
        // The tool button has no caption, so its tool tip is the only text left to name it by.
        btNav->setToolTip(QString("Próximo registro"));
        form->addRow(btNav);
        // The expected name shows that surrounding blanks are trimmed: " Medição " becomes
        // "Medição".
        auto group = new QGroupBox(QString(" Medição "));
        group->setObjectName("gbMedicao");
        form->addRow(group);
        auto tabs = new QTabWidget;
        tabs->setObjectName("PageControl");
        auto pressure = new QWidget;
        pressure->setObjectName("tsPressao");
        tabs->addTab(pressure, QString("&Pressão"));
        form->addRow(tabs);
        auto named = new QLineEdit;
        named->setObjectName("edNamed");
        // A name set beforehand is kept, and the row label "Outro:" does not overwrite it.
        named->setAccessibleName("Nome dado");
        form->addRow("Outro:", named);
        auto bare = new QLineEdit;
        bare->setObjectName("edBare");
        // With no label and no text of its own there is nothing to read, so the name stays empty.
        form->addRow(bare);

        Accessibility::nameControls(&window);

        QCOMPARE(edCliente->accessibleName(), QString("Paciente:"));
        QCOMPARE(edCPF->accessibleName(), QString("CPF:"));
        QCOMPARE(btGravar->accessibleName(), QString("F12 - Gravar"));
        QCOMPARE(ativo->accessibleName(), QString("Ativo"));
        QCOMPARE(btNav->accessibleName(), QString("Próximo registro"));
        QCOMPARE(group->accessibleName(), QString("Medição"));
        QCOMPARE(pressure->accessibleName(), QString("Pressão"));
        QCOMPARE(named->accessibleName(), QString("Nome dado"));
        QCOMPARE(bare->accessibleName(), QString());
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
