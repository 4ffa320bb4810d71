/*
 * Builds the framed patient documents. The constructor reads the patient's Clientes row; a
 * subclass then adds the frame, a row source, an optional professional lookup and its bands, and
 * prepare lays out the pages through the print procedure. The row source's join fills each row
 * with Prof-prefixed Medicos fields. Detail bands gather chart values as rows print, and the
 * header clears them on page 1 of each pass. A read error kept from construction, or one raised
 * during layout, is reported behind one common leading sentence, while the DocumentText helpers
 * place labels, data fields and computed texts in bands.
 */
#include "reports/FramedDocument.h"

#include "data/FarmaIdentidade.h"
#include "data/Query.h"
#include "reports/PrintProcedure.h"
#include "reports/QueryDataSource.h"

#include <QHash>

using namespace Data;

using namespace Reports;

namespace {

// Height in millimetres of one text line; captionAndField returns it and addProfessionalBlock
// steps down by it.
constexpr qreal LineHeight = 4.5;

// Medicos columns copied into every row by lookUpProfessional, each under "Prof" + its name; a row
// with no match gets them all as invalid values.
const QStringList ProfessionalFields = {
    QStringLiteral("Nome"),     QStringLiteral("Tipo"),      QStringLiteral("Numero"),
    QStringLiteral("UFTipo"),   QStringLiteral("Especialidade"), QStringLiteral("Endereco"),
    QStringLiteral("Bairro"),   QStringLiteral("Cidade"),    QStringLiteral("Telefone1"),
    QStringLiteral("Telefone2"), QStringLiteral("Email"),
};

// Trimmed number and state with a newline between them; both the fetched Medicos rows and the
// report rows are keyed this way, so their trimming agrees.
QString professionalKey(const QVariant &numero, const QVariant &uf)
{
    return numero.toString().trimmed() + QLatin1Char('\n') + uf.toString().trimmed();
}

// Medicos rows for the (number, state) pairs of one batch; the first row of each pair wins.
bool fetchProfessionals(Database &database, const QList<std::pair<QString, QString>> &pairs,
                        QHash<QString, QVariantMap> *found, QString *error)
{
    // One condition per pair, Numero and UFTipo both equal, all joined by anyOf so that one query
    // fetches the whole batch.
    QList<Condition> wanted;
    for (const auto &[numero, uf] : pairs)
        wanted.append(Condition::equals(QStringLiteral("Numero"), numero)
                      && Condition::equals(QStringLiteral("UFTipo"), uf));
    Query query(database, QStringLiteral("Medicos"));
    query.where(Condition::anyOf(wanted));
    if (!query.exec(error))
        return false;
    while (query.next()) {
        const QString key = professionalKey(query.value(QStringLiteral("Numero")), query.value(QStringLiteral("UFTipo")));
        // When several Medicos rows share a key, the first one the query returns is kept.
        if (!found->contains(key))
            found->insert(key, query.values());
    }
    // next() returning false may mean the end or a read error; lastError tells them apart.
    if (query.lastError().isEmpty())
        return true;
    if (error)
        *error = query.lastError();
    return false;
}

}

namespace DocumentText {

Label &label(Band &band, const QRectF &geometry, const QString &text, const TextStyle &textStyle)
{
    Label &added = band.add<Label>(geometry);
    added.text = text;
    added.style = textStyle;
    return added;
}

DataText &field(Band &band, const QRectF &geometry, const QString &field, const TextStyle &textStyle,
                const QString &format)
{
    DataText &added = band.add<DataText>(geometry);
    added.name = field;
    added.field = field;
    added.format = format;
    added.style = textStyle;
    return added;
}

// Wraps the text so that with no current row (context.data null) it prints an empty string instead
// of calling it.
ComputedText &computed(Band &band, const QRectF &geometry, std::function<QString(const DataSource &)> text,
                       const TextStyle &textStyle)
{
    ComputedText &added = band.add<ComputedText>(geometry);
    added.style = textStyle;
    added.text = [text = std::move(text)](const RenderContext &context) {
        return context.data ? text(*context.data) : QString();
    };
    return added;
}

// The value starts where the caption ends: left 0 with a caption width of 22 puts the field at 22.
qreal captionAndField(Band &band, qreal left, qreal top, qreal captionWidth, qreal valueWidth,
                      const QString &caption, const QString &fieldName, const QString &format)
{
    label(band, QRectF(left, top, captionWidth, LineHeight), caption);
    field(band, QRectF(left + captionWidth, top, valueWidth, LineHeight), fieldName, style(8, true), format);
    return LineHeight;
}

// The shade is 6 mm high and the heading sits 1 mm inside each side, so a width of 180 leaves 178
// for the text.
void greyHeading(Band &band, qreal width, const QString &fieldName)
{
    Shape &shade = band.add<Shape>(QRectF(0, 0, width, 6));
    shade.fill = QColor(223, 223, 223);
    shade.outline = Qt::transparent;
    field(band, QRectF(1, 0, width - 2, 6), fieldName, style(10, true));
}

// An empty format, so the value prints in its default form.
QString text(const DataSource &row, const QString &fieldName)
{
    return formatValue(row.value(fieldName), QString());
}

} // namespace DocumentText

// A failed exec, or a read error after no row came back, is kept in m_error for prepare to report;
// a patient simply not found leaves m_patient empty with no error.
FramedDocument::FramedDocument(Database &database, const QVariant &codCliente)
    : m_database(database)
    , m_codCliente(codCliente)
{
    Query patient(database, QStringLiteral("Clientes"));
    patient.where(Condition::equals(QStringLiteral("CodCliente"), codCliente));
    QString error;
    if (!patient.exec(&error))
        m_error = error;
    else if (patient.next())
        m_patient = patient.values();
    else if (!patient.lastError().isEmpty())
        m_error = patient.lastError();
}

FramedDocument::~FramedDocument() = default;

// Default hook: nothing to load, so the print goes on.
bool FramedDocument::beforeLayout(QString *)
{
    return true;
}

// A4 with margins of 20 left, 10 top, 10 right and 20 bottom and a 1.2 mm frame, then one Title
// band 0.5 mm shorter than the printable height.
Band &FramedDocument::buildCover()
{
    m_report.page.paper = QPageSize::A4;
    m_report.page.marginsMm = QMarginsF(20, 10, 10, 20);
    m_report.page.frame = true;
    m_report.page.frameWidthMm = 1.2;
    return m_report.addBand(Band::Kind::Title, m_report.page.printableMm().height() - 0.5);
}

ReportFrame::Bands FramedDocument::buildFrame(const QString &title, ReportFrame::CodeCaption codeCaption,
                                              Qt::Alignment titleAlignment)
{
    const ReportFrame::Bands bands =
        ReportFrame::build(m_report, FrameTexts::from(FarmaIdentidade::load()),
                           PatientBox::read([this](const QString &field) { return patient(field); }), title,
                           codeCaption, titleAlignment);
    // Each pass starts the chart rows afresh.
    bands.header->beforePrint = [this](Band &, RenderContext &context) {
        // Page 1 starts a pass, so clearing here keeps values from an earlier pass from being
        // appended twice; values gets one list per chart field.
        if (context.pageNumber == 1)
            m_chart = ChartRows{{}, QList<QList<double>>(m_chartFields.size())};
        return true;
    };
    return bands;
}

QueryDataSource &FramedDocument::useRows(const QString &table, const QString &patientField, const QStringList &order)
{
    // Replaces any earlier row source; the document owns it, so it lives as long as the report
    // that reads it.
    m_rows = std::make_unique<QueryDataSource>(m_database, table);
    m_rows->query().where(Condition::equals(patientField, m_codCliente)).orderBy(order);
    m_report.setDataSource(m_rows.get());
    return *m_rows;
}

void FramedDocument::lookUpProfessional(const QString &crmField, const QString &ufField)
{
    // Needs useRows first, since m_rows is dereferenced here; the join receives the fetched rows
    // and may change them in place.
    m_rows->setJoin([this, crmField, ufField](QList<QVariantMap> &rows, QString *error) {
        QList<std::pair<QString, QString>> pairs;
        for (const QVariantMap &row : rows) {
            const QString numero = row.value(crmField).toString().trimmed();
            // Rows with a blank number are left out of the query but still get every Prof field,
            // all invalid.
            if (!numero.isEmpty())
                pairs.append({numero, row.value(ufField).toString().trimmed()});
        }
        QHash<QString, QVariantMap> found;
        // No pairs means no query; a failed query fails the join and passes its error on.
        if (!pairs.isEmpty() && !fetchProfessionals(m_database, pairs, &found, error))
            return false;
        for (QVariantMap &row : rows) {
            const QVariantMap professional = found.value(professionalKey(row.value(crmField), row.value(ufField)));
            for (const QString &field : ProfessionalFields)
                row.insert(QStringLiteral("Prof") + field, professional.value(field));
        }
        return true;
    });
}

Band &FramedDocument::addDetail(qreal heightMm)
{
    Band &detail = m_report.addBand(Band::Kind::Detail, heightMm);
    detail.beforePrint = [this](Band &, RenderContext &context) {
        if (m_chartFields.isEmpty() || !context.data)
            return true;
        m_chart.labels.append(formatValue(context.data->value(m_chartDate), QStringLiteral("dd/mm/yyyy")));
        for (qsizetype i = 0; i < m_chartFields.size(); ++i)
            m_chart.values[i].append(context.data->value(m_chartFields.at(i)).toDouble());
        return true;
    };
    return detail;
}

// Captions go in a 6 mm header band; a left-aligned column keeps that alignment for its caption,
// and any other is centred. A growing column becomes a Memo that can lengthen the line, and the
// others are fixed fields.
Band &FramedDocument::addColumns(const QList<Column> &columns, bool ruleBelowCaptions)
{
    Band &captions = m_report.addBand(Band::Kind::ColumnHeader, 6);
    captions.ruleBelow = ruleBelowCaptions;
    Band &detail = addDetail(LineHeight);
    for (const Column &column : columns) {
        const QString field = QString::fromLatin1(column.field);
        // Vertical centring is added to the column's own horizontal alignment.
        const Qt::Alignment alignment = column.alignment | Qt::AlignVCenter;
        DocumentText::label(captions, QRectF(column.left, 1, column.width, LineHeight), QString::fromUtf8(column.caption),
                            DocumentText::style(8, true, column.alignment == Qt::AlignLeft ? alignment
                                                                                            : Qt::AlignCenter))
            .name = QStringLiteral("lb") + field;
        const QRectF place(column.left, 0, column.width, LineHeight);
        if (column.grows) {
            Memo &memo = detail.add<Memo>(place);
            memo.name = field;
            memo.field = field;
            memo.overflow = Memo::Overflow::Grow;
            memo.style = DocumentText::style(8, false, alignment);
        } else {
            DocumentText::field(detail, place, field, DocumentText::style(8, false, alignment),
                                QString::fromLatin1(column.format));
        }
    }
    return detail;
}

// Turns the patient map into a one-row list source and makes it the report's data, in place of any
// useRows source, so the band added here prints once.
Band &FramedDocument::addOnce(qreal heightMm)
{
    QStringList fields;
    QVariantList values;
    for (auto it = m_patient.cbegin(); it != m_patient.cend(); ++it) {
        fields.append(it.key());
        values.append(it.value());
    }
    m_patientRow = std::make_unique<ListDataSource>(fields, QList<QVariantList>{values});
    m_report.setDataSource(m_patientRow.get());
    return m_report.addBand(Band::Kind::Detail, heightMm);
}

// A full-width memo 2 mm below the band's top that grows downward with the text.
void FramedDocument::addPatientBody(const QString &field)
{
    Band &body = addOnce(LineHeight);
    Memo &memo = body.add<Memo>(QRectF(0, 2, pageWidth(), LineHeight));
    memo.name = field;
    memo.field = field;
    memo.overflow = Memo::Overflow::Grow;
    memo.style = DocumentText::style(8, false, Qt::AlignLeft | Qt::AlignTop);
}

// Resets the chart so that values holds one empty list per value field.
void FramedDocument::collectChartRows(const QString &dateField, const QStringList &valueFields)
{
    m_chartDate = dateField;
    m_chartFields = valueFields;
    m_chart = ChartRows{{}, QList<QList<double>>(valueFields.size())};
}

// Six lines of LineHeight each (name, document line, speciality, address, telephones, e-mail), so
// the height returned is 6 × 4.5 = 27.
qreal FramedDocument::addProfessionalBlock(Band &band, qreal top)
{
    using namespace DocumentText;
    const qreal width = pageWidth();
    qreal y = top;
    y += captionAndField(band, 0, y, 22, width - 22, QStringLiteral("Prof. Saúde:"), QStringLiteral("ProfNome"));
    // The document line: "CRM:", "CRO:"... as its caption, from the professional's kind.
    computed(band, QRectF(0, y, 22, LineHeight),
             [](const DataSource &row) -> QString { return text(row, QStringLiteral("ProfTipo")).toUpper() + QLatin1Char(':'); },
             style(8, false))
        .name = QStringLiteral("lbDocumento");
    // Number and state are joined by " - ", which still prints alone when both are empty.
    computed(band, QRectF(22, y, width - 22, LineHeight), [](const DataSource &row) -> QString {
        return text(row, QStringLiteral("ProfNumero")) + QStringLiteral(" - ") + text(row, QStringLiteral("ProfUFTipo"));
    }).name = QStringLiteral("Documento");
    y += LineHeight;
    y += captionAndField(band, 0, y, 22, width - 22, QStringLiteral("Especialidade:"), QStringLiteral("ProfEspecialidade"));
    label(band, QRectF(0, y, 22, LineHeight), QStringLiteral("Endereço:"));
    computed(band, QRectF(22, y, width - 22, LineHeight), [](const DataSource &row) -> QString {
        return text(row, QStringLiteral("ProfEndereco")) + QStringLiteral(" - ") + text(row, QStringLiteral("ProfBairro"))
               + QStringLiteral(" - ") + text(row, QStringLiteral("ProfCidade"));
    }).name = QStringLiteral("ProfEnderecoCompleto");
    y += LineHeight;
    label(band, QRectF(0, y, 22, LineHeight), QStringLiteral("Telefones:"));
    // The two telephones sit side by side at 22 and 58, each 35 wide.
    field(band, QRectF(22, y, 35, LineHeight), QStringLiteral("ProfTelefone1"));
    field(band, QRectF(58, y, 35, LineHeight), QStringLiteral("ProfTelefone2"));
    y += LineHeight;
    y += captionAndField(band, 0, y, 22, width - 22, QStringLiteral("E-mail:"), QStringLiteral("ProfEmail"));
    return y - top;
}

// m_error is checked first, so the subclass hook never runs after a failed patient read;
// beforeLayout writes its whole message itself, and the other failures get the common prefix.
bool FramedDocument::prepare(PageStore *pages, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = QStringLiteral("Não foi possível ler os dados do relatório: ") + why;
        return false;
    };
    if (!m_error.isEmpty())
        return fail(m_error);
    if (!beforeLayout(error))
        return false;
    QString why;
    // fail(why) runs only when the layout fails, putting the prefix before its reason.
    return PrintProcedure::prepare(m_report, pages, &why) || fail(why);
}

// Hands prepare to the print procedure as the page-making step for the preview.
PrintProcedure::PageTotal FramedDocument::print(QWidget *owner)
{
    return PrintProcedure::print([this](PageStore *pages, QString *error) { return prepare(pages, error); }, owner);
}
