/*
 * Checks that DescreveFalha builds the sentence "Não foi possível <acao>: <detalhe>" and that
 * MostraFalha shows exactly that text in one box. The box has the caption Erro and the Critical
 * icon. MessageBoxResponder records the box so the test can read its caption, icon and text.
 */
#include "kit/MessageBoxes.h"
#include "kit/MostraFalha.h"

#include <QtTest>

using namespace Kit;

class tst_MostraFalha : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saysWhatFailedThenTheEngine_data();
    void saysWhatFailedThenTheEngine();
    void shownInTheErrorBox();
};

void tst_MostraFalha::saysWhatFailedThenTheEngine_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("detalhe");
    QTest::addColumn<QString>("texto");
    QTest::newRow("locked database") << QStringLiteral("gravar o paciente") << QStringLiteral("database is locked")
                                     << QStringLiteral("Não foi possível gravar o paciente: database is locked");
    // The newline that ends the engine detail is expected to be dropped from the sentence.
    QTest::newRow("missing table") << QStringLiteral("abrir a tabela Sexo") << QStringLiteral("no such table: Sexo\n")
                                   << QStringLiteral("Não foi possível abrir a tabela Sexo: no such table: Sexo");
    // With an empty detail there is no colon and the sentence ends with a full stop instead.
    QTest::newRow("no detail") << QStringLiteral("excluir o usuário") << QString()
                               << QStringLiteral("Não foi possível excluir o usuário.");
}

void tst_MostraFalha::saysWhatFailedThenTheEngine()
{
    QFETCH(QString, acao);
    QFETCH(QString, detalhe);
    QFETCH(QString, texto);
    QCOMPARE(DescreveFalha(acao, detalhe), texto);
}

// One call must give exactly one box, and the text of that box is the same sentence DescreveFalha
// builds.
void tst_MostraFalha::shownInTheErrorBox()
{
    MessageBoxResponder boxes;
    MostraFalha(QStringLiteral("gravar o paciente"), QStringLiteral("Is a directory"));
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.last().caption, QStringLiteral("Erro"));
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(boxes.last().text, QStringLiteral("Não foi possível gravar o paciente: Is a directory"));
}

QTEST_MAIN(tst_MostraFalha)
#include "tst_mostrafalha.moc"
