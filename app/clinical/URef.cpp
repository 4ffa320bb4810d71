/*
 * Builds the reference-values dialog for one of six lipid analytes, which edits four fields of the
 * patient row through a FieldBinder. The constructor looks up the analyte, derives the field names
 * from its prefix and puts the cursor in edit mode. Gravar commits the edits to the cursor and
 * posts it, while Fechar cancels any pending edit and has the binder revert its controls.
 */
#include "clinical/URef.h"

#include "data/TableCursor.h"
#include "forms/FieldBinder.h"
#include "kit/Accessibility.h"
#include "kit/FormLayout.h"
#include "kit/KeyPreview.h"
#include "kit/MostraFalha.h"
#include "kit/RotinasGerais.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <array>

using namespace Kit;
using namespace Data;
using namespace Forms;

namespace {

// Per-analyte names: the caption text, the desirable field name, the prefix of the three remaining
// fields, and whether the dialog stays on top.
struct Analyte
{
    const char *name;
    const char *desirable; // the desirable field; the others share a prefix
    const char *prefix;
    bool stayOnTop;
};

const std::array<Analyte, 6> Analytes = {{
    {"Colesterol Total", "CTotalDesejavel", "CT", true},
    {"Triglicerídeos", "TriDesejavel", "Tri", true},
    {"HDL", "HDLDesejavel", "HDL", true},
    {"VLDL", "VLDLDesejavel", "VLDL", false},
    {"LDL", "LDLDesejavel", "LDL", false},
    {"Lipídeos", "LipDesejavel", "Lip", true},
}};

// Maps a window number to its analyte, clamping out-of-range numbers: 0 gives total cholesterol
// and 9 gives total lipids.
const Analyte &analyte(int number)
{
    return Analytes.at(std::clamp(number, 1, 6) - 1);
}

} // namespace

QString TFormRef::caption(int number)
{
    return QStringLiteral("Valores de referência :: ") + QString::fromUtf8(analyte(number).name);
}

TFormRef::TFormRef(int number, TableCursor *patient, QWidget *parent)
    : QDialog(parent)
    , m_number(number)
    , m_patient(patient)
{
    const Analyte &which = analyte(number);
    setObjectName(QStringLiteral("FormRef%1").arg(number));
    setWindowTitle(caption(number));
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (which.stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setModal(true);

    const QString prefix = QString::fromLatin1(which.prefix);
    // For number 4 (VLDL) these are VLDLDesejavel, VLDLToleravel1, VLDLToleravel2 and
    // VLDLAumentado, in the same order as names and accessible.
    const QStringList fields = {QString::fromLatin1(which.desirable), prefix + "Toleravel1", prefix + "Toleravel2",
                                prefix + "Aumentado"};
    const QStringList names = {"edDesejavel", "edToleravel1", "edToleravel2", "edAumentado"};
    const QStringList accessible = {"Desejável", "Tolerável de", "Tolerável até", "Aumentado"};
    m_binder = new FieldBinder(patient, this);
    QList<QLineEdit *> edits;
    for (int i = 0; i < 4; ++i) {
        auto edit = new QLineEdit(this);
        edit->setObjectName(names.at(i));
        edit->setAccessibleName(accessible.at(i));
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
        m_binder->bindLineEdit(edit, fields.at(i));
        edits << edit;
    }

    // The edit boxes sit inside the sentences: "Desejável: <= [ ] mg/dL".
    auto lines = new QGroupBox(this);
    auto grid = new QGridLayout(lines);
    // Labels are parented to the group box that owns the grid layout.
    auto text = [lines](const QString &caption) { return new QLabel(caption, lines); };
    grid->addWidget(text(QStringLiteral("Desejável:")), 0, 0);
    grid->addWidget(text(QStringLiteral("<=")), 0, 1);
    grid->addWidget(edits.at(0), 0, 2);
    grid->addWidget(text(QStringLiteral("mg/dL")), 0, 5);
    grid->addWidget(text(QStringLiteral("Tolerável:")), 1, 0);
    grid->addWidget(edits.at(1), 1, 2);
    grid->addWidget(text(QStringLiteral("à")), 1, 3);
    grid->addWidget(edits.at(2), 1, 4);
    grid->addWidget(text(QStringLiteral("mg/dL")), 1, 5);
    grid->addWidget(text(QStringLiteral("Aumentado:")), 2, 0);
    grid->addWidget(text(QStringLiteral(">=")), 2, 1);
    grid->addWidget(edits.at(3), 2, 2);
    grid->addWidget(text(QStringLiteral("mg/dL")), 2, 5);

    QPushButton *gravar = Layouting::pushButton("btGravar", QStringLiteral("&Gravar"), this);
    QPushButton *fechar = Layouting::pushButton("btFechar", QStringLiteral("&Fechar"), this);
    connect(gravar, &QPushButton::clicked, this, &TFormRef::btGravarClick);
    connect(fechar, &QPushButton::clicked, this, &TFormRef::btFecharClick);
    using namespace Layouting;
    Column{lines, Row{Stretch(), gravar, fechar}}.attachTo(this);
    Accessibility::nameControls(this);

    auto keys = new KeyPreview(this);
    keys->setEscapeAction({});

    // Puts the patient row into edit mode only while it is browsing; a failed edit is reported,
    // yet the dialog still opens.
    if (m_patient && m_patient->state() == TableCursor::State::Browse && !m_patient->edit())
        MostraErro(m_patient->lastError().text, this);
    edits.first()->setFocus();
}

void TFormRef::btGravarClick()
{
    // A missing cursor or a failed commit from the edits leaves the dialog open.
    if (!m_patient || !m_binder->commit())
        return;
    // Without the row (another workstation holds it) the data layer says that there is nothing to post.
    if (!m_patient->post()) {
        MostraFalha(QStringLiteral("gravar os valores de referência"), m_patient->lastError().text, this);
        return;
    }
    accept();
}

void TFormRef::btFecharClick()
{
    // The edit begun in the constructor is cancelled before the binder reverts its controls.
    if (m_patient && m_patient->state() != TableCursor::State::Browse)
        m_patient->cancel();
    m_binder->revert();
    reject();
}
