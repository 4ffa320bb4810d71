/*
 * Builds the "Tipos de PRM" dialog. groups() holds a fixed table of three groups, each with two
 * categories, and each category has its description and qualifier as lists of line pieces. The
 * constructor walks that table into a zero-spacing grid of boxed labels, one row per category, and
 * puts a VerticalLabel down the left side spanning its group's rows. A bold title and subtitle sit
 * above the grid. VerticalLabel paints its own text turned a quarter turn, so it reports a size
 * with width and height swapped.
 */
#include "prm/UProgresso.h"

#include "kit/KeyPreview.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Kit;

VerticalLabel::VerticalLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    // The widget paints its text itself and has no text property, so the accessible name is the
    // only place the text is exposed.
    setAccessibleName(text);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

QSize VerticalLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Width and height are swapped because the text runs upward: a font 16 high and a text 100
    // wide give a hint of 24 by 112.
    return QSize(metrics.height() + 8, metrics.horizontalAdvance(m_text) + 12);
}

void VerticalLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Moving the origin to the bottom-left corner and rotating by -90 makes x run upward, so the
    // rectangle is height() long and width() deep in the turned coordinates, and centring it
    // centres the text in the widget.
    painter.translate(0, height());
    painter.rotate(-90);
    painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, m_text);
}

const QList<TFormTipoPRM::Group> &TFormTipoPRM::groups()
{
    // The static local is built once, on the first call, and every call returns a reference to
    // that same list for the rest of the program. The description and qualifier pieces are joined
    // later with a newline between them, so a trailing space in a piece ends up at the end of a
    // printed line.
    static const QList<Group> all = {
        {QStringLiteral("Necessidade"),
         {{QStringLiteral("PRM 1"),
           {QStringLiteral("Paciente não usa "), QStringLiteral("medicamento que "), QStringLiteral("necessita")},
           {QStringLiteral("Necessita medicamento")}},
          {QStringLiteral("PRM 2"),
           {QStringLiteral("Paciente usa "), QStringLiteral("medicamento que NÃO"), QStringLiteral("necessita")},
           {QStringLiteral("Não necessita medicamento")}}}},
        {QStringLiteral("Efetividade"),
         {{QStringLiteral("PRM 3"),
           {QStringLiteral("Paciente NÃO "), QStringLiteral("responde ao tratamento")},
           {QStringLiteral("Ineficaz, NÃO dependente da "), QStringLiteral("dose")}},
          {QStringLiteral("PRM 4"),
           {QStringLiteral("Paciente usa uma dose "), QStringLiteral("(posologia) inferior a "),
            QStringLiteral("que necessita")},
           {QStringLiteral("Ineficaz, dose dependente.")}}}},
        {QStringLiteral("Segurança"),
         {{QStringLiteral("PRM 5"),
           {QStringLiteral("Paciente usa uma dose "), QStringLiteral("(posologia) superior a "),
            QStringLiteral("que necessita")},
           {QStringLiteral("Inseguro, depende da dose.")}},
          {QStringLiteral("PRM 6"),
           {QStringLiteral("Paciente usa um "), QStringLiteral("medicamento que "), QStringLiteral("provoca reação "),
            QStringLiteral("adversa")},
           {QStringLiteral("Inseguro, NÃO depende da "), QStringLiteral("dose.")}}}},
    };
    return all;
}

namespace {

// A boxed, left-aligned label with a 4-pixel margin, bold on request; the grid uses it for every
// cell except the group names.
QLabel *cell(const QString &objectName, const QString &text, QWidget *parent, bool bold = false)
{
    auto label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setFrameShape(QFrame::Box);
    label->setMargin(4);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    // The grid would share out less than the longest line needs.
    label->setMinimumWidth(label->sizeHint().width() + 8);
    return label;
}

}

// The dialog stays above other windows and deletes itself when closed, so a caller must not use
// its pointer after it closes.
TFormTipoPRM::TFormTipoPRM(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormTipoPRM"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tipos de PRM"));

    auto title = new QLabel(QStringLiteral("Consenso de Granada"), this);
    title->setObjectName(QStringLiteral("lbConsenso"));
    auto subtitle = new QLabel(QStringLiteral("Sistemática de classificação"), this);
    subtitle->setObjectName(QStringLiteral("lbSistematica"));
    // The title and subtitle are centred, bold and two points larger than the dialog's font.
    for (QLabel *label : {title, subtitle}) {
        QFont font = label->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() + 2);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
    }

    auto chart = new QGridLayout;
    // Zero spacing lets the box frames of neighbouring cells touch, so the cells read as one
    // table.
    chart->setSpacing(0);
    // Rows are counted across all groups, so the second group starts at row 2 and its name spans
    // rows 2 and 3.
    int row = 0;
    for (const Group &group : groups()) {
        auto name = new VerticalLabel(group.name, this);
        name->setObjectName(QStringLiteral("lb") + group.name);
        chart->addWidget(name, row, 0, int(group.categories.size()), 1);
        for (const Category &category : group.categories) {
            // The object names take the last character of the category name, so "PRM 4" gives
            // lbPRM4, lbDescricao4 and lbQualificador4. This only stays unique while category
            // numbers have a single digit.
            const QString number = category.name.right(1);
            chart->addWidget(cell(QStringLiteral("lbPRM") + number, category.name, this, true), row, 1);
            chart->addWidget(cell(QStringLiteral("lbDescricao") + number, category.lines.join(QLatin1Char('\n')), this),
                             row, 2);
            chart->addWidget(cell(QStringLiteral("lbQualificador") + number,
                                  category.qualifier.join(QLatin1Char('\n')), this),
                             row, 3);
            ++row;
        }
    }
    auto layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addLayout(chart);

    // Esc closes it, as the close box does.
    new KeyPreview(this);
}
