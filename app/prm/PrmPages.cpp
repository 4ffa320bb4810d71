/*
 * Builds the tabs of the PRM questionnaire window and binds every input to a field of a table
 * cursor through a FieldBinder. interviewPage makes the five interview pages, interventionPage
 * makes the seventh with its radio groups, and informationPage makes the eighth on the header's
 * binder. Each page goes through a PageBuilder, which creates, names and binds its controls and
 * appends the ones to be typed in capitals to the caller's Typing lists. form, groupOf and
 * twoColumns only arrange the bound controls. Each page widget is created as a child of the
 * binder's owner.
 */
#include "prm/PrmPages.h"

#include "forms/FieldBinder.h"
#include "forms/RadioGroupBinding.h"
#include "kit/FormLayout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace PrmPages {

namespace {

// Items of every yes/no choice list, in this order: "NÃO" then "SIM".
const QStringList NaoSim = {QStringLiteral("NÃO"), QStringLiteral("SIM")};

// Upper puts a control in Typing::upperCase; AsTyped leaves it out of every Typing list.
enum class Case { Upper, AsTyped };

// Builds the controls of one page, binds them and notes their typing rules.
class PageBuilder
{
public:
    // Keeps a reference to the caller's Typing, so the builder must not outlive it; every control
    // it makes is a child of page.
    PageBuilder(FieldBinder *binder, Typing &typing, QWidget *page)
        : m_binder(binder)
        , m_typing(typing)
        , m_page(page)
    {
    }

    QLineEdit *edit(const QString &field, Case letters = Case::Upper)
    {
        auto edit = new QLineEdit(m_page);
        // Named "db" plus the bound field, e.g. "dbSintoma1".
        edit->setObjectName(QStringLiteral("db") + field);
        m_binder->bindLineEdit(edit, field);
        // Case::AsTyped edits go into no Typing list.
        if (letters == Case::Upper)
            m_typing.upperCase.append(edit);
        return edit;
    }

    // A choice list that also takes typed text up to the field's width.
    QComboBox *combo(const QString &field, const QStringList &items, Case letters = Case::Upper)
    {
        auto combo = new QComboBox(m_page);
        combo->setObjectName(QStringLiteral("db") + field);
        combo->setEditable(true);
        // NoInsert keeps typed text from being added to the items, so each combo keeps only the
        // list given.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(items);
        // The cap comes from the cursor's field definition; a missing definition or a width of 0
        // leaves the length unlimited.
        if (const FieldDef *def = m_binder->cursor()->fieldDef(field); def && def->width > 0)
            combo->lineEdit()->setMaxLength(def->width);
        // Sized to its longest item, so long lists such as Escolaridade make wide combos.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_binder->bindComboBox(combo, field);
        if (letters == Case::Upper)
            m_typing.upperCase.append(combo);
        return combo;
    }

    // A month count: digits only; the table refuses what does not fit a short integer.
    QLineEdit *months(const QString &field)
    {
        auto edit = new QLineEdit(m_page);
        edit->setObjectName(QStringLiteral("db") + field);
        // Up to five digits, empty allowed; no sign or separator can be typed.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edit));
        // Room for six digit glyphs plus 16 px for the frame.
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
        // No Typing list entry: months are digits only.
        m_binder->bindLineEdit(edit, field);
        return edit;
    }

    QPlainTextEdit *memo(const char *name, const QString &field)
    {
        auto memo = new QPlainTextEdit(m_page);
        // Memos take the caller's name rather than "db" plus the field, e.g. "dbCampo6" for
        // QuaisMedicamentos.
        memo->setObjectName(QLatin1String(name));
        // Tab moves focus onward instead of inserting a tab character, so keyboard order through
        // the page keeps working.
        memo->setTabChangesFocus(true);
        // At least three text lines tall plus 12 px for the frame.
        memo->setMinimumHeight(memo->fontMetrics().lineSpacing() * 3 + 12);
        m_binder->bindMemo(memo, field);
        // Every memo goes into memoCapitals, because memo takes no Case argument.
        m_typing.memoCapitals.append(memo);
        return memo;
    }

private:
    FieldBinder *m_binder;
    Typing &m_typing;
    QWidget *m_page;
};

QFormLayout *form()
{
    auto layout = new QFormLayout;
    // Fields widen with the column, and DontWrapRows keeps each caption beside its control.
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->setRowWrapPolicy(QFormLayout::DontWrapRows);
    return layout;
}

QGroupBox *groupOf(const QString &title, QLayout *layout, QWidget *parent)
{
    auto box = new QGroupBox(title, parent);
    // The object name is "grp" plus the trimmed title without spaces or question marks: " Como
    // armazena os medicamentos ? " becomes "grpComoarmazenaosmedicamentos".
    box->setObjectName(QStringLiteral("grp") + title.trimmed().remove(QLatin1Char(' ')).remove(QLatin1Char('?')));
    box->setLayout(layout);
    return box;
}

// Two columns of parts, side by side, top aligned.
QWidget *twoColumns(QWidget *page, const QList<QObject *> &left, const QList<QObject *> &right)
{
    // Installs the row as page's layout, so page must have none yet.
    auto columns = new QHBoxLayout(page);
    for (const QList<QObject *> &parts : {left, right}) {
        auto column = new QVBoxLayout;
        for (QObject *part : parts) {
            // Parts that are neither a widget nor a layout are skipped.
            if (auto widget = qobject_cast<QWidget *>(part))
                column->addWidget(widget);
            else if (auto layout = qobject_cast<QLayout *>(part))
                column->addLayout(layout);
        }
        // The closing stretch takes the spare height, keeping each column's parts at the top.
        column->addStretch();
        // Stretch 1 on both halves splits the width equally between the two columns.
        columns->addLayout(column, 1);
    }
    return page;
}

QWidget *page1(PageBuilder &b, QWidget *page)
{
    // Three numbered rows: a label " 1".." 3" in column 0 and the Sintoma1..Sintoma3 edit in
    // column 1.
    auto symptoms = new QGridLayout;
    for (int line = 1; line <= 3; ++line) {
        auto number = new QLabel(QStringLiteral(" %1").arg(line), page);
        number->setObjectName(QStringLiteral("lbSintoma%1").arg(line));
        symptoms->addWidget(number, line - 1, 0);
        symptoms->addWidget(b.edit(QStringLiteral("Sintoma%1").arg(line)), line - 1, 1);
    }
    auto questions = form();
    questions->addRow(QStringLiteral("Quanto tempo apresenta os sintomas ?"),
                      b.combo(QStringLiteral("TempoSintomas"), {QStringLiteral("+ 1 SEMANA"), QStringLiteral("- 1 SEMANA")}));
    questions->addRow(QStringLiteral("Está tomando medicamento recentemente ?"),
                      b.combo(QStringLiteral("TomaMedicamento"), NaoSim));
    questions->addRow(QStringLiteral("Qual(is) ?"), b.memo("dbCampo6", QStringLiteral("QuaisMedicamentos")));
    questions->addRow(QStringLiteral("Quem receitou ?"),
                      b.combo(QStringLiteral("QuemReceitou"),
                              {QStringLiteral("MÉDICO"), QStringLiteral("DENTISTA"), QStringLiteral("OUTROS")}));
    questions->addRow(QStringLiteral("Nome e CRM(O):"), b.edit(QStringLiteral("NomeQuemReceitou")));

    auto use = form();
    use->addRow(QStringLiteral("Qual a dosagem ?"), b.edit(QStringLiteral("QualDosagem")));
    use->addRow(QStringLiteral("Quando toma ?"), b.edit(QStringLiteral("QuandoToma")));
    use->addRow(QStringLiteral("Como toma ?"), b.edit(QStringLiteral("ComoToma")));
    use->addRow(QStringLiteral("Há quanto tempo toma ?"), b.edit(QStringLiteral("QuantoTempoToma")));
    use->addRow(QStringLiteral("Quanto tempo vai usar ?"), b.edit(QStringLiteral("QuantoTempoUsar")));
    use->addRow(QStringLiteral("Apresenta reação ?"), b.combo(QStringLiteral("ApresentaReacao"), NaoSim));
    use->addRow(QStringLiteral("Qual ?"), b.memo("dbCampo15", QStringLiteral("QualReacao")));
    use->addRow(QStringLiteral("Tem alguma alergia à medicamentos ?"),
                b.combo(QStringLiteral("TemAlergiaMedicamento"), NaoSim));
    use->addRow(QStringLiteral("Qual(is) ?"), b.memo("dbCampo17", QStringLiteral("QuaisAlergias")));
    // Left: the symptoms box over the question form; right: the medication use form.
    return twoColumns(page, {groupOf(QStringLiteral("Sintomas"), symptoms, page), questions}, {use});
}

QWidget *page2(PageBuilder &b, QWidget *page)
{
    auto storing = new QVBoxLayout;
    storing->addWidget(b.memo("dbCampo21", QStringLiteral("ComoArmazena")));
    auto plants = form();
    plants->addRow(QStringLiteral("Faz uso ?"), b.combo(QStringLiteral("UsaPlanta"), NaoSim));
    plants->addRow(QStringLiteral("Qual(is) ?"), b.memo("dbCampo23", QStringLiteral("QuaisPlantas")));
    plants->addRow(QStringLiteral("Qual frequência ?"), b.edit(QStringLiteral("QualFrequencia")));
    auto smoker = form();
    smoker->addRow(QStringLiteral("Fuma ?"), b.combo(QStringLiteral("Fuma"), NaoSim));
    smoker->addRow(QStringLiteral("Qtde:"),
                   b.combo(QStringLiteral("QtdeFuma"),
                           {QStringLiteral("< 10 CIGARROS / DIA"), QStringLiteral("10 A 20 CIGARROS / DIA"),
                            QStringLiteral("> 20 CIGARROS / DIA")}));

    auto drinks = form();
    // Long captions in this form wrap above their fields instead of squeezing them.
    drinks->setRowWrapPolicy(QFormLayout::WrapLongRows);
    drinks->addRow(QStringLiteral("Durante o período dos sintomas tomou bebida alcoólica ?"),
                   b.combo(QStringLiteral("TomouBebidaDurante"), NaoSim));
    drinks->addRow(QStringLiteral("Qual ?"), b.memo("dbCampo28", QStringLiteral("QualBebidaDurante")));
    drinks->addRow(QStringLiteral("Durante o tratamento usou bebida alcoólica ?"),
                   b.combo(QStringLiteral("UsouBebidaTratamento"), NaoSim));
    drinks->addRow(QStringLiteral("Qual ?"), b.memo("dbCampo210", QStringLiteral("QualBebidaTratamento")));
    auto woman = form();
    woman->addRow(QStringLiteral("Está grávida ?"), b.combo(QStringLiteral("EstaGravida"), NaoSim));
    woman->addRow(QStringLiteral("Quantos meses ?"), b.months(QStringLiteral("MesesGravida")));
    woman->addRow(QStringLiteral("Está amamentando ?"), b.combo(QStringLiteral("EstaAmamentando"), NaoSim));
    woman->addRow(QStringLiteral("Quantos meses ?"), b.months(QStringLiteral("MesesAmamentando")));
    auto prescription = form();
    prescription->addRow(QStringLiteral("Segue a prescrição médica ?"), b.combo(QStringLiteral("SeguePrescricao"), NaoSim));
    prescription->addRow(QStringLiteral("Costuma ler a bula dos medicamentos ?"), b.combo(QStringLiteral("LerBula"), NaoSim));
    // Three group boxes go on the left; the drinks form, the woman box and the prescription form
    // go on the right.
    return twoColumns(page,
                      {groupOf(QStringLiteral(" Como armazena os medicamentos ? "), storing, page),
                       groupOf(QStringLiteral(" Plantas medicinais "), plants, page),
                       groupOf(QStringLiteral(" Fumante "), smoker, page)},
                      {drinks, groupOf(QStringLiteral(" Caso seja mulher..."), woman, page), prescription});
}

QWidget *page3(PageBuilder &b, QWidget *page)
{
    auto social = form();
    social->addRow(QStringLiteral("Estado civil:"),
                   b.combo(QStringLiteral("EstCivil"), {QStringLiteral("SOLTEIRO(A)"), QStringLiteral("CASADO(A)"),
                                                        QStringLiteral("SEPARADO(A)"), QStringLiteral("OUTROS")}));
    // Counts are items too, so "MAIS DE 5" sits after "5", and other text can still be typed.
    social->addRow(QStringLiteral("Tem filhos ?"),
                   b.combo(QStringLiteral("TemFilhos"), {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                                         QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                                         QStringLiteral("MAIS DE 5")}));
    social->addRow(QStringLiteral("Escolaridade:"),
                   b.combo(QStringLiteral("Escolaridade"),
                           {QStringLiteral("ENSINO FUNDAMENTAL INCOMPLETO"), QStringLiteral("ENSINO FUNDAMENTAL COMPLETO"),
                            QStringLiteral("ENSINO MÉDIO INCOMPLETO"), QStringLiteral("ENSINO MÉDIO COMPLETO"),
                            QStringLiteral("NÍVEL UNIVERSITÁRIO INCOMPLETO"),
                            QStringLiteral("NÍVEL UNIVERSITÁRIO COMPLETO")}));
    auto housing = form();
    housing->addRow(QStringLiteral("Possui casa própria ?"), b.combo(QStringLiteral("CasaPropria"), NaoSim));
    housing->addRow(QStringLiteral("Onde mora tem água tratada ?"), b.combo(QStringLiteral("AguaTratada"), NaoSim));
    housing->addRow(QStringLiteral("Onde mora tem rede de esgoto ?"), b.combo(QStringLiteral("RedeEsgoto"), NaoSim));
    housing->addRow(QStringLiteral("Observações:"), b.memo("dbCampo35", QStringLiteral("ObsCasaPropria")));
    auto diseases = form();
    diseases->addRow(QStringLiteral("Possui doenças conhecidas ?"), b.combo(QStringLiteral("DoencasConhecidas"), NaoSim));
    diseases->addRow(QStringLiteral("Qual(is) ?"), b.memo("dbCampo39", QStringLiteral("QuaisDoencas")));
    auto notes = form();
    notes->addRow(QStringLiteral("Observações:"), b.memo("dbCampo310", QStringLiteral("Obs")));
    // Social form and housing box go on the left; diseases box and notes form go on the right.
    return twoColumns(page, {social, groupOf(QStringLiteral(" Moradia "), housing, page)},
                      {groupOf(QStringLiteral(" Doenças "), diseases, page), notes});
}

QWidget *page4(PageBuilder &b, QWidget *page)
{
    auto layout = new QVBoxLayout(page);
    auto heading = new QLabel(QStringLiteral("Quais medicamentos usa para..."), page);
    heading->setObjectName(QStringLiteral("lbQuaisMedicamentos"));
    layout->addWidget(heading);
    // Row 0 holds the column titles in columns 1 to 3; column 0 has no title.
    auto grid = new QGridLayout;
    const QStringList titles = {QStringLiteral("Medicamento"), QStringLiteral("Dose"), QStringLiteral("Frequência")};
    for (int column = 0; column < titles.size(); ++column) {
        auto title = new QLabel(titles.at(column), page);
        title->setAlignment(Qt::AlignCenter);
        grid->addWidget(title, 0, column + 1);
    }
    // Rows 1..10 are the fixed complaints and rows 11 and 12 take typed patologies in column 0.
    // Every row has Med, Dose and Freq edits numbered by the row, e.g. row 11 binds Patologia1,
    // Med11, Dose11 and Freq11.
    for (int row = 1; row <= 12; ++row) {
        if (row <= 10) {
            // Row n shows complaints().at(n - 1), so that list needs at least ten names.
            auto name = new QLabel(complaints().at(row - 1), page);
            name->setObjectName(QStringLiteral("lbQueixa%1").arg(row));
            grid->addWidget(name, row, 0);
        } else {
            grid->addWidget(b.edit(QStringLiteral("Patologia%1").arg(row - 10), Case::AsTyped), row, 0);
        }
        // All twelve rows keep case as typed.
        grid->addWidget(b.edit(QStringLiteral("Med%1").arg(row), Case::AsTyped), row, 1);
        grid->addWidget(b.edit(QStringLiteral("Dose%1").arg(row), Case::AsTyped), row, 2);
        grid->addWidget(b.edit(QStringLiteral("Freq%1").arg(row), Case::AsTyped), row, 3);
    }
    // The medicine column gets 3 of 7 shares of spare width and dose and frequency 2 each; column
    // 0 does not stretch.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 2);
    layout->addLayout(grid);
    layout->addStretch();
    return page;
}

QWidget *page5(PageBuilder &b, QWidget *page)
{
    auto conditions = new QGridLayout;
    // Each pair is the caption and field of a yes/no combo; the field prefixed with "Quais" names
    // the detail edit beside it, e.g. QuaisDiabetes.
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("Coração:"), QStringLiteral("Coracao")},
        {QStringLiteral("Depressão:"), QStringLiteral("Depressao")},
        {QStringLiteral("Epilepsia/Convulsão:"), QStringLiteral("Epilepsia")},
        {QStringLiteral("Diabetes:"), QStringLiteral("Diabetes")},
        {QStringLiteral("Hiperlipidemia:"), QStringLiteral("Hiperlipidemia")},
        {QStringLiteral("Gota:"), QStringLiteral("Gota")},
    };
    for (int row = 0; row < rows.size(); ++row) {
        const auto &[caption, field] = rows.at(row);
        // The heart's list keeps what is typed.
        const Case letters = field == QLatin1String("Coracao") ? Case::AsTyped : Case::Upper;
        conditions->addWidget(new QLabel(caption, page), row, 0);
        conditions->addWidget(b.combo(field, NaoSim, letters), row, 1);
        conditions->addWidget(new QLabel(QStringLiteral("Qual(is) ?"), page), row, 2);
        conditions->addWidget(b.edit(QStringLiteral("Quais") + field), row, 3);
    }
    // Only the detail column stretches, so captions and combos keep their natural width.
    conditions->setColumnStretch(3, 1);
    auto diets = form();
    diets->addRow(QStringLiteral("Faz algum tipo de dieta especial ?"), b.combo(QStringLiteral("DietaEspecial"), NaoSim));
    diets->addRow(QStringLiteral("Qual(is) ?"), b.memo("dbCampo514", QStringLiteral("QuaisDietas")));
    // Same four-column pattern as conditions, for medicine taken in the last 15 days with or
    // without a prescription.
    auto recent = new QGridLayout;
    recent->addWidget(new QLabel(QStringLiteral("Prescrito por médico:"), page), 0, 0);
    recent->addWidget(b.combo(QStringLiteral("PrescMed"), NaoSim), 0, 1);
    recent->addWidget(new QLabel(QStringLiteral("Qual(is) ?"), page), 0, 2);
    recent->addWidget(b.edit(QStringLiteral("QuaisMed")), 0, 3);
    recent->addWidget(new QLabel(QStringLiteral("Não prescrito por médico:"), page), 1, 0);
    recent->addWidget(b.combo(QStringLiteral("NaoPrescMed"), NaoSim), 1, 1);
    recent->addWidget(new QLabel(QStringLiteral("Qual(is) ?"), page), 1, 2);
    recent->addWidget(b.edit(QStringLiteral("QuaisNaoPresc")), 1, 3);
    recent->setColumnStretch(3, 1);
    auto layout = new QVBoxLayout(page);
    layout->addWidget(groupOf(QStringLiteral("Usa medicamento para..."), conditions, page));
    layout->addWidget(groupOf(QStringLiteral("Dietas"), diets, page));
    layout->addWidget(groupOf(QStringLiteral("Utilizou medicamento nos últimos 15 dias ?"), recent, page));
    layout->addStretch();
    return page;
}

// A framed radio group whose buttons store "0", "1", ... in the order given.
QGroupBox *radioGroup(const QString &title, const char *name, const QStringList &items, const QString &field,
                      FieldBinder *binder, QWidget *page, QList<RadioGroupBinding *> &bindings)
{
    auto box = new QGroupBox(title, page);
    box->setObjectName(QLatin1String(name));
    auto layout = new QVBoxLayout(box);
    QList<RadioGroupBinding::Choice> choices;
    for (int i = 0; i < items.size(); ++i) {
        auto button = new QRadioButton(items.at(i), box);
        // Buttons are named after the group, e.g. "dbAceita0" and "dbAceita1".
        button->setObjectName(QLatin1String(name) + QString::number(i));
        layout->addWidget(button);
        choices.append({button, QString::number(i)});
    }
    // The radio buttons bypass the FieldBinder: one RadioGroupBinding on the binder's cursor takes
    // the field and the choices, and it is handed back through bindings.
    bindings.append(new RadioGroupBinding(binder->cursor(), field, choices, binder->owner()));
    return box;
}

} // namespace

const QStringList &complaints()
{
    // Built once, on the first call; the order sets rows 1 to 10 on page 4.
    static const QStringList names = {
        QStringLiteral("Dor de cabeça"), QStringLiteral("Cólicas"),      QStringLiteral("Diarréia"),
        QStringLiteral("Tosse"),         QStringLiteral("Gripe"),        QStringLiteral("Dor muscular"),
        QStringLiteral("Febre"),         QStringLiteral("Dor lombar"),   QStringLiteral("Dor renal"),
        QStringLiteral("Fígado"),
    };
    return names;
}

QWidget *interviewPage(int page, FieldBinder *binder, Typing &typing)
{
    // The builder makes its controls children of this widget.
    auto widget = new QWidget(binder->owner());
    // Tab names run one ahead of the page number: page 1 becomes "TabSheet2", page 5 "TabSheet6".
    widget->setObjectName(QStringLiteral("TabSheet%1").arg(page + 1));
    PageBuilder builder(binder, typing, widget);
    switch (page) {
    case 1:
        return page1(builder, widget);
    case 2:
        return page2(builder, widget);
    case 3:
        return page3(builder, widget);
    case 4:
        return page4(builder, widget);
    // Any page other than 1 to 4, such as 0 or 6, builds page 5.
    default:
        return page5(builder, widget);
    }
}

InterventionPage interventionPage(FieldBinder *binder, Typing &typing)
{
    // Carries the seventh tab back with its push button and the three radio bindings it creates.
    InterventionPage result;
    auto page = new QWidget(binder->owner());
    page->setObjectName(QStringLiteral("TabSheet7"));
    result.widget = page;
    PageBuilder b(binder, typing, page);

    auto state = form();
    auto detected = new QHBoxLayout;
    // The PRM answers keep case as typed, unlike the yes/no lists on the interview pages.
    detected->addWidget(b.combo(QStringLiteral("PRMDetectado"), NaoSim, Case::AsTyped));
    detected->addWidget(new QLabel(QStringLiteral("Qual ?"), page));
    // Numbers 1..6 as choices that can also be typed over.
    QComboBox *which = b.combo(QStringLiteral("QualPRM"),
                               {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                QStringLiteral("5"), QStringLiteral("6")},
                               Case::AsTyped);
    detected->addWidget(which);
    result.SpeedButton1 = Layouting::pushButton("SpeedButton1", QStringLiteral("&Tipos de PRM"), page);
    // NoFocus keeps the button out of the Tab order between the combos and the observation memo.
    result.SpeedButton1->setFocusPolicy(Qt::NoFocus);
    detected->addWidget(result.SpeedButton1);
    detected->addStretch();
    state->addRow(QStringLiteral("PRM detectado ?"), detected);
    state->addRow(QStringLiteral("Observação:"), b.memo("dbCampo63", QStringLiteral("ObsEstado")));

    auto intervention = new QVBoxLayout;
    // Bindings for TipoIntervencao, Aceita and Resultado are appended to result.radioGroups in
    // that order.
    intervention->addWidget(radioGroup(QStringLiteral(" Tipo "), "dbTipoIntervencao",
                                       {QStringLiteral("Farmacêutico - paciente"),
                                        QStringLiteral("Farmacêutico - paciente - médico")},
                                       QStringLiteral("TipoIntervencao"), binder, page, result.radioGroups));
    auto done = form();
    done->addRow(QStringLiteral("Intervenção:"), b.memo("dbCampo65", QStringLiteral("ObsIntervencao")));
    intervention->addLayout(done);

    auto outcome = new QVBoxLayout;
    auto answers = new QHBoxLayout;
    // Untitled frames for the accept and result choices, side by side.
    answers->addWidget(radioGroup(QString(), "dbAceita", {QStringLiteral("Aceita"), QStringLiteral("Não aceita")},
                                  QStringLiteral("Aceita"), binder, page, result.radioGroups));
    answers->addWidget(radioGroup(QString(), "dbResultado",
                                  {QStringLiteral("Problema de saúde resolvido"),
                                   QStringLiteral("Problema de saúde não resolvido")},
                                  QStringLiteral("Resultado"), binder, page, result.radioGroups));
    outcome->addLayout(answers);
    auto notes = form();
    notes->addRow(QStringLiteral("Observação:"), b.memo("dbCampo68", QStringLiteral("ObsResultado")));
    outcome->addLayout(notes);

    // The page is already in result.widget, so twoColumns' return value is not needed.
    twoColumns(page,
               {groupOf(QStringLiteral(" Estado de situação "), state, page),
                groupOf(QStringLiteral(" Intervenção farmacêutica "), intervention, page)},
               {groupOf(QStringLiteral(" Resultado da intervenção "), outcome, page)});
    return result;
}

QWidget *informationPage(FieldBinder *headerBinder, Typing &typing)
{
    // Built on the header's binder, so its single memo edits the header row's Informacoes rather
    // than a page row.
    auto page = new QWidget(headerBinder->owner());
    page->setObjectName(QStringLiteral("TabSheet8"));
    PageBuilder builder(headerBinder, typing, page);
    auto layout = new QVBoxLayout(page);
    // Named "DBMemo1"; like every memo, it joins memoCapitals.
    layout->addWidget(builder.memo("DBMemo1", QStringLiteral("Informacoes")));
    return page;
}

} // namespace PrmPages
