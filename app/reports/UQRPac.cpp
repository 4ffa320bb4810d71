#include "reports/UQRPac.h"

#include "kit/Clock.h"

using namespace Reports;

namespace {

struct Column
{
    const char *caption;
    const char *field;
    const char *format;
    qreal left;
    qreal width;
};

const Column Columns[] = {
    {"Prontuário", "CodCliente", "00000", 0, 18},
    {"Paciente", "Cliente", "", 20, 94},
    {"Telefone #1", "Tel1", "", 116, 24},
    {"Telefone #2", "Tel2", "", 142, 24},
    {"Data Cadastro", "DataCadastro", "dd/mm/yyyy", 168, 22},
};

TextStyle style(qreal pointSize, bool bold, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    TextStyle textStyle;
    textStyle.pointSize = pointSize;
    textStyle.bold = bold;
    textStyle.alignment = alignment;
    return textStyle;
}

Label &addLabel(Band &band, const QString &name, const QRectF &geometry, const QString &text, const TextStyle &textStyle)
{
    Label &label = band.add<Label>(geometry);
    label.name = name;
    label.text = text;
    label.style = textStyle;
    return label;
}

}

TFormQRPac::TFormQRPac(Database &database, int tipo)
    : m_selection(database, tipo)
{
    m_report.page.paper = QPageSize::A4;
    m_report.page.marginsMm = QMarginsF(10, 10, 10, 20);
    const qreal width = m_report.page.printableMm().width();
    buildPageHeader(width);
    buildColumns();

    Band &summary = m_report.addBand(Band::Kind::Summary, 7);
    summary.ruleAbove = true;
    auto &total = summary.add<ComputedText>(QRectF(0, 1, width, 5));
    total.name = QStringLiteral("Resumo");
    total.style = style(8, false);
    total.text = [this](const RenderContext &) { return resumo(m_selection.rowsRead()); };

    m_report.setDataSource(&m_selection.rows());
}

QString TFormQRPac::resumo(int lines)
{
    return QStringLiteral("Total de pacientes listados: ") + formatValue(lines, QStringLiteral("00000"));
}

void TFormQRPac::buildPageHeader(qreal width)
{
    Band &header = m_report.addBand(Band::Kind::PageHeader, 17);
    header.ruleAbove = true;
    header.ruleBelow = true;
    addLabel(header, QStringLiteral("lbSistema"), QRectF(0, 1, 100, 8), QStringLiteral("Tervane"), style(16, true));
    addLabel(header, QStringLiteral("Titulo"), QRectF(0, 10, width - 50, 6), m_selection.listTitle(), style(10, false));

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    auto &page = header.add<ComputedText>(QRectF(width - 50, 1, 50, 4));
    page.name = QStringLiteral("Pagina");
    page.style = style(8, false, right);
    page.text = [](const RenderContext &context) { return QStringLiteral("Página: %1").arg(context.pageNumber); };
    auto &printed = header.add<ComputedText>(QRectF(width - 50, 6, 50, 4));
    printed.name = QStringLiteral("DataHora");
    printed.style = style(8, false, right);
    printed.text = [](const RenderContext &) {
        return Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    };
}

void TFormQRPac::buildColumns()
{
    Band &columnHeader = m_report.addBand(Band::Kind::ColumnHeader, 6);
    columnHeader.ruleBelow = true;
    Band &detail = m_report.addBand(Band::Kind::Detail, 4.5);
    for (const Column &column : Columns) {
        const QString field = QString::fromLatin1(column.field);
        addLabel(columnHeader, QStringLiteral("lb") + field, QRectF(column.left, 1, column.width, 4.5),
                 QString::fromUtf8(column.caption), style(8, true));
        auto &text = detail.add<DataText>(QRectF(column.left, 0, column.width, 4.5));
        text.name = field;
        text.field = field;
        text.format = QString::fromLatin1(column.format);
        text.style = style(8, false);
    }
}

void TFormQRPac::preview(QWidget *owner, qint16 &TotalPaginas)
{
    m_selection.print(m_report, TotalPaginas, owner);
}
