/*
 * Tests the Layouting builders: Column, Row, Form, group and Stretch describe a nested layout as
 * one expression, and attachTo builds it into a window. The first test checks that each control
 * lands in the right container and row. It also checks that groups and captions get object names
 * from their text or buddy, and that the result works with Accessibility::nameControls. The second
 * test shows how Form pairs a caption with the control that follows it.
 */
#include "kit/FormLayout.h"

#include "kit/Accessibility.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Kit;

using namespace Layouting;

class TestFormLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowIsBuiltFromNestedLayouts()
    {
        QWidget window;
        auto Cliente = new QLineEdit;
        Cliente->setObjectName("Cliente");
        auto Profissao = new QLineEdit;
        Profissao->setObjectName("Profissao");
        auto btGravar = new QPushButton("F12 - &Gravar");
        btGravar->setObjectName("btGravar");
        auto btCancelar = new QPushButton("F7 - &Cancelar");
        btCancelar->setObjectName("btCancelar");

        // A plain string inside Column that has no control after it becomes a label without a
        // buddy, as the footer check below shows.
        Column {
            group(QString(" Identificação "),
                  Form {"&Paciente:", Cliente, "Profissão:", Profissao}),
            Row {btGravar, btCancelar, Stretch()},
            "Rodapé",
        }.attachTo(&window);

        // Every control ends up inside the window, in the order written.
        for (QWidget *control : {static_cast<QWidget *>(Cliente), static_cast<QWidget *>(Profissao),
                                 static_cast<QWidget *>(btGravar), static_cast<QWidget *>(btCancelar)})
            QVERIFY(window.isAncestorOf(control));
        // The group is named "gb" plus its title, trimmed and without accents: " Identificação "
        // gives "gbIdentificacao".
        auto identification = window.findChild<QGroupBox *>("gbIdentificacao");
        QVERIFY(identification);
        QVERIFY(identification->isAncestorOf(Cliente));
        QVERIFY(!identification->isAncestorOf(btGravar));

        auto form = qobject_cast<QFormLayout *>(identification->layout());
        QVERIFY(form);
        QCOMPARE(form->rowCount(), 2);
        QCOMPARE(form->itemAt(0, QFormLayout::FieldRole)->widget(), Cliente);
        QCOMPARE(form->itemAt(1, QFormLayout::FieldRole)->widget(), Profissao);

        // Captions in a form label the control after them.
        auto patientLabel = window.findChild<QLabel *>("lbCliente");
        QVERIFY(patientLabel);
        QCOMPARE(patientLabel->text(), QString("&Paciente:"));
        QCOMPARE(patientLabel->buddy(), Cliente);
        // A label for a control is named "lb" plus that control's object name, not the caption.
        QCOMPARE(window.findChild<QLabel *>("lbProfissao")->buddy(), Profissao);
        // A caption with no control is named from its own text without accents: "Rodapé" gives
        // "lbRodape".
        auto footer = window.findChild<QLabel *>("lbRodape");
        QVERIFY(footer);
        QVERIFY(!footer->buddy());

        Accessibility::nameControls(&window);
        QCOMPARE(Cliente->accessibleName(), QString("Paciente:"));
    }

    void captionWithoutControlStandsAlone()
    {
        QWidget window;
        auto edit = new QLineEdit;
        edit->setObjectName("edNota");
        // A caption is paired only when a control follows it. "Aviso" and "Fim" stand alone and
        // "Nota:" labels edit, which gives three rows.
        Form {"Aviso", "Nota:", edit, "Fim"}.attachTo(&window);

        auto form = qobject_cast<QFormLayout *>(window.layout());
        QVERIFY(form);
        QCOMPARE(form->rowCount(), 3);
        QCOMPARE(window.findChild<QLabel *>("lbedNota")->text(), QString("Nota:"));
        QVERIFY(window.findChild<QLabel *>("lbAviso"));
        QVERIFY(window.findChild<QLabel *>("lbFim"));
    }
};

QTEST_MAIN(TestFormLayout)
#include "tst_formlayout.moc"
