/*
 * Turns a report design, made of bands of elements fed row by row from a data source, into
 * recorded vector pages. ListDataSource is a simple in-memory row cursor, and formatValue writes
 * field values through date masks and number masks that use a comma for decimals and a dot for
 * grouping. Layouter walks the rows and prints group headers and footers, details and summaries.
 * It splits growing memos and rich text across pages at line bottoms, and it either records each
 * finished page into a PageStore or only counts pages. Report owns the bands; prepare runs a
 * counting pass first when a page total is shown, then the recording pass.
 */
#include "reportengine/Report.h"

#include <QAbstractTextDocumentLayout>
#include <QChart>
#include <QDate>
#include <QDateTime>
#include <QFontInfo>
#include <QGraphicsScene>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace Reports {

// Each row is read by position in `fields`; a row shorter than the field list yields empty values
// for its missing columns.
ListDataSource::ListDataSource(QStringList fields, QList<QVariantList> rows)
    : m_fields(std::move(fields))
    , m_rows(std::move(rows))
{}

void ListDataSource::first()
{
    // Rewinds to the first row; with no rows eof() is true at once.
    m_row = 0;
}

bool ListDataSource::eof() const
{
    return m_row >= m_rows.size();
}

void ListDataSource::next()
{
    // Stops one past the last row, so eof() stays true and m_row never goes beyond the row count.
    if (m_row < m_rows.size())
        ++m_row;
}

QVariant ListDataSource::value(const QString &field) const
{
    // The column is looked up by name on every call. An unknown field, a position past the end or
    // a short row gives an invalid QVariant, which formatValue writes as empty text.
    const int column = m_fields.indexOf(field, 0);
    if (column < 0 || eof() || column >= m_rows.at(m_row).size())
        return {};
    return m_rows.at(m_row).at(column);
}

namespace {

// "dd/mm/yyyy hh:nn" as written in report designs: "mm" is the month unless it follows the hours,
// "nn" is always minutes.
QString qtDateTimeFormat(const QString &format)
{
    // Example: "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy hh:mm", and "hh:mm" stays "hh:mm", because
    // ':' does not reset the preceding letter.
    QString result;
    QChar previousField;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // Runs of one character are handled whole, so "mmm" is upper-cased as one token.
        int run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        const QString token = format.mid(i, run);
        if (c == QLatin1Char('m'))
            result += previousField == QLatin1Char('h') ? token : token.toUpper();
        else if (c == QLatin1Char('n'))
            result += QString(run, QLatin1Char('m'));
        else
            result += token;
        // Only letters update previousField, so a separator between hours and minutes keeps the
        // link.
        if (c.isLetter())
            previousField = c;
        i += run;
    }
    return result;
}

bool isDateFormat(const QString &format)
{
    return format.contains(QLatin1String("dd")) || format.contains(QLatin1String("yy")) || format.contains(QLatin1String("hh"));
}

QDateTime toDateTime(const QVariant &value)
{
    // A bare time is placed on a fixed date so that it forms a valid QDateTime.
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    if (value.metaType().id() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString text = value.toString().trimmed();
    // Day-first patterns are tried in order, then an ISO date-time, then an ISO date; text that
    // matches none gives an invalid QDateTime. For example, "05/03/2024 10:30" fails the first two
    // patterns and matches the third.
    for (const char *pattern : {"dd/MM/yyyy", "dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm"}) {
        const QDateTime parsed = QDateTime::fromString(text, QLatin1String(pattern));
        if (parsed.isValid())
            return parsed;
    }
    QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (!iso.isValid())
        iso = QDate::fromString(text, Qt::ISODate).startOfDay();
    return iso;
}

// Number masks: '0' a digit always written, '#' a digit written when significant, '.' the decimal
// point (printed as a comma), ',' thousands grouping (printed as a dot).
bool isNumberFormat(const QString &format)
{
    // An empty mask is not a number mask, and any character other than these four disqualifies it.
    return !format.isEmpty()
           && std::all_of(format.begin(), format.end(), [](QChar c) {
                  return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
              });
}

QString formatNumber(double value, const QString &format)
{
    // Example: "#,##0.00" with 1234.5 gives an integer mask "#,##0" and a decimal mask "00": at
    // least 1 integer digit, exactly 2 decimals, and grouping on. The digits are "1234.50", which
    // become "1.234" and then "1.234,50".
    const int point = format.indexOf(QLatin1Char('.'));
    const QString integerMask = point < 0 ? format : format.left(point);
    const QString decimalMask = point < 0 ? QString() : format.mid(point + 1);
    const int minimumDigits = int(integerMask.count(QLatin1Char('0')));
    const int minimumDecimals = int(decimalMask.count(QLatin1Char('0')));
    const int maximumDecimals = int(decimalMask.count(QLatin1Char('0')) + decimalMask.count(QLatin1Char('#')));
    const bool grouped = integerMask.contains(QLatin1Char(','));

    QString digits = QString::number(std::abs(value), 'f', maximumDecimals);
    QString integerPart = digits.section(QLatin1Char('.'), 0, 0);
    QString decimals = digits.section(QLatin1Char('.'), 1, 1);
    // Trailing zeros are dropped down to the number of '0's in the decimal mask. For example,
    // "0.0#" turns 2.5 into "2,5" rather than "2,50".
    while (decimals.size() > minimumDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    // A mask with no '0' before the point drops a lone zero, so "#.##" writes 0.5 as ",5".
    if (integerPart == QLatin1String("0") && minimumDigits == 0)
        integerPart.clear();
    integerPart = integerPart.rightJustified(minimumDigits, QLatin1Char('0'));
    // Dots are inserted from the right every three digits; stopping at i > 0 keeps a dot off the
    // front, so "123456" becomes "123.456".
    if (grouped)
        for (int i = integerPart.size() - 3; i > 0; i -= 3)
            integerPart.insert(i, QLatin1Char('.'));
    QString result = integerPart;
    if (!decimals.isEmpty())
        result += QLatin1Char(',') + decimals;
    // A minus sign is added only when some non-zero digit is written, so -0.001 with "0.00" prints
    // "0,00".
    const bool zero = std::all_of(result.begin(), result.end(), [](QChar c) { return !c.isDigit() || c == QLatin1Char('0'); });
    if (value < 0 && !zero)
        result.prepend(QLatin1Char('-'));
    return result;
}

} // namespace

// Null or invalid values print as empty text. With no mask, dates are written day first and
// floating-point numbers in their shortest form with a comma. A mask that is neither a number mask
// nor a date mask is ignored.
QString formatValue(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.metaType().id();
    if (format.isEmpty()) {
        switch (type) {
        case QMetaType::QDate:
            return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime:
            return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        case QMetaType::QTime:
            return value.toTime().toString(QStringLiteral("hh:mm:ss"));
        case QMetaType::Double:
        case QMetaType::Float:
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), QLatin1Char(','));
        default:
            return value.toString();
        }
    }
    if (isNumberFormat(format)) {
        bool ok = false;
        // Text is read with its comma taken as the decimal point, so "12,5" becomes 12.5. If the
        // conversion fails, the raw text is printed.
        const double number = type == QMetaType::QString ? value.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok)
                                                         : value.toDouble(&ok);
        return ok ? formatNumber(number, format) : value.toString();
    }
    if (isDateFormat(format)) {
        // A date alone needs no time of day (and no time zone) to be written.
        const bool dateOnly = std::none_of(format.begin(), format.end(), [](QChar c) {
            return QStringView(u"hHnsSzZaApPt").contains(c);
        });
        // A QDate with a date-only mask is written directly, without being turned into a
        // start-of-day moment.
        if (type == QMetaType::QDate && dateOnly)
            return value.toDate().toString(qtDateTimeFormat(format));
        const QDateTime moment = toDateTime(value);
        // Values that cannot be read as a moment are printed as their own text.
        return moment.isValid() ? moment.toString(qtDateTimeFormat(format)) : value.toString();
    }
    return value.toString();
}

QSizeF PageSetup::paperMm() const
{
    // The paper's size in millimetres, taken from its QPageSize id.
    return QPageSize(paper).size(QPageSize::Millimeter);
}

QRectF PageSetup::printableMm() const
{
    // The page minus its margins, in millimetres from the paper's top left corner; nothing clamps
    // margins that exceed the paper.
    const QSizeF size = paperMm();
    return QRectF(marginsMm.left(), marginsMm.top(), size.width() - marginsMm.left() - marginsMm.right(),
                  size.height() - marginsMm.top() - marginsMm.bottom());
}

QFont TextStyle::font() const
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

Band::Band(Kind kind, qreal heightMm)
    : heightMm(heightMm)
    , m_kind(kind)
{}

// Finds the first element with this name by linear search; returns null when there is none.
Element *Band::element(const QString &name) const
{
    for (const auto &element : m_elements)
        if (element->name == name)
            return element.get();
    return nullptr;
}

namespace {

// Pen width, in millimetres, of a band's rules above and below.
constexpr qreal RuleWidthMm = 0.2;
// Tolerance in millimetres for every height comparison, so rounding in summed heights does not
// push a band onto the next page.
constexpr qreal Epsilon = 0.001;

// Content that runs downwards and may be cut between lines at a page's end: a growing memo or rich
// text. Positions are millimetres from the content's top.
struct Flow
{
    // `draw` paints the part from `from` to `to` with the position `from` placed at `at`; `height`
    // is the full content height.
    QRectF box;                 // in band coordinates; the content starts at its top
    qreal height = 0;
    std::vector<qreal> cuts;    // line bottoms, ascending
    std::function<void(QPainter &, QPointF at, qreal from, qreal to)> draw;

    // The furthest cut at or before `limit` after `from`; `from` when no line fits.
    qreal cutBefore(qreal from, qreal limit) const
    {
        // Example: with cuts {5, 10, 15}, from 5 and limit 12 give 10, while from 0 and limit 3
        // give 0 because no line fits.
        qreal best = from;
        for (qreal cut : cuts)
            if (cut > from + Epsilon && cut <= limit + Epsilon)
                best = cut;
        return best;
    }
    qreal firstCutAfter(qreal from) const
    {
        // Returns the full height when no later cut exists, so the rest of the content is taken as
        // one piece.
        for (qreal cut : cuts)
            if (cut > from + Epsilon)
                return cut;
        return height;
    }
};

qreal chartUnitsPerMm()
{
    // Charts lay their texts out at the application's font resolution; drawing them with one chart unit
    // per pixel of that resolution keeps their fonts at their point sizes.
    QFont probe;
    // 720 points is ten inches, so the pixel size divided by 10 gives pixels per inch, and
    // dividing by 25.4 gives pixels per mm. For example, 96 dpi gives 960 px and about 3.78 units
    // per mm.
    probe.setPointSizeF(720);
    return QFontInfo(probe).pixelSize() / 10.0 / 25.4;
}

// Lays the bands out page by page. With a store, each page is recorded and handed to it as soon as it
// is finished; without one (the counting pass) pages are only counted and nothing is drawn.
class Layouter
{
public:
    // The body ends above the summed page footer heights; finishPage stacks the footers down from
    // there. A pageCount of 0 means the total is unknown, and progress is then not reported.
    Layouter(const PageSetup &setup, const std::vector<Band *> &bands, DataSource *data, int pageCount,
             PageStore *output, const std::function<void(int)> &progress)
        : m_setup(setup)
        , m_bands(bands)
        , m_data(data)
        , m_output(output)
        , m_progress(progress)
    {
        m_context.pageCount = pageCount;
        m_context.data = data;
        m_printable = setup.printableMm();
        qreal footers = 0;
        for (Band *band : bandsOf(Band::Kind::PageFooter))
            footers += band->heightMm;
        m_bodyBottom = m_printable.bottom() - footers;
    }

    // The number of pages laid out.
    int run(bool printIfEmpty)
    {
        // The data is rewound on every run, so the counting pass and the recording pass both see
        // every row. No data or no rows, with printIfEmpty false, gives 0 pages and records
        // nothing.
        if (m_data)
            m_data->first();
        const bool empty = !m_data || m_data->eof();
        if (empty && !printIfEmpty)
            return 0;
        startPage();
        const std::vector<Band *> groups = bandsOf(Band::Kind::GroupHeader);
        const std::vector<Band *> details = bandsOf(Band::Kind::Detail);
        std::vector<QVariant> keys(groups.size());
        bool started = false;
        while (m_data && !m_data->eof()) {
            // The first group level whose key differs marks a change, and every deeper level
            // restarts with it. For example, with groups region and city, a new city in the same
            // region gives changed = 1, which closes the city footer and reprints the city header.
            int changed = -1;
            for (size_t i = 0; i < groups.size() && changed < 0; ++i) {
                // A level without groupKey has an invalid key that never changes, so it opens only
                // on the first row.
                const QVariant key = groups[i]->groupKey ? groups[i]->groupKey(*m_data) : QVariant();
                if (!started || key != keys[i])
                    changed = int(i);
            }
            if (changed >= 0) {
                // Before new headers print, the open groups are closed innermost first, down to
                // the changed level.
                if (started)
                    printGroupFooters(groups, changed);
                for (size_t i = size_t(changed); i < groups.size(); ++i) {
                    keys[i] = groups[i]->groupKey ? groups[i]->groupKey(*m_data) : QVariant();
                    printChain(*groups[i]);
                }
            }
            started = true;
            for (Band *detail : details) {
                // A multi-column detail consumes several rows itself inside printColumns.
                if (detail->columns > 1)
                    printColumns(*detail);
                else
                    printChain(*detail);
            }
            m_data->next();
            ++m_context.rowsPrinted;
        }
        // After the last row every level's footer prints; when no row was printed, none do.
        if (started)
            printGroupFooters(groups, 0);
        for (Band *summary : bandsOf(Band::Kind::Summary))
            printChain(*summary);
        // The last page is always finished, even with an empty body.
        finishPage();
        return m_pagesDone;
    }

private:
    std::vector<Band *> bandsOf(Band::Kind kind) const
    {
        std::vector<Band *> result;
        for (Band *band : m_bands)
            if (band->kind() == kind)
                result.push_back(band);
        return result;
    }

    // Footers print from the innermost level out to `downTo`; groups without a footer are skipped.
    void printGroupFooters(const std::vector<Band *> &groups, int downTo)
    {
        for (int i = int(groups.size()) - 1; i >= downTo; --i)
            if (groups[size_t(i)]->groupFooter)
                printChain(*groups[size_t(i)]->groupFooter);
    }

    // A child prints only when its parent printed, so a parent hook returning false also
    // suppresses the parent's children.
    void printChain(Band &band)
    {
        if (printBand(band) && band.child)
            printChain(*band.child);
    }

    // A beforePrint hook may change the band before it prints; returning false skips the band.
    bool runHook(Band &band)
    {
        return !band.beforePrint || band.beforePrint(band, m_context);
    }

    QPainter &painter() { return m_recorder->painter(); }

    bool counting() const { return !m_output; }

    // The page number advances in both passes, so the counting pass and the recording pass number
    // pages alike. Page headers, the title (on the first page only) and column headers print
    // before the body top is fixed.
    void startPage()
    {
        if (!counting())
            m_recorder = std::make_unique<PageRecorder>(m_setup.paperMm());
        ++m_context.pageNumber;
        m_y = m_printable.top();
        for (Band *header : bandsOf(Band::Kind::PageHeader))
            printWhole(*header);
        if (m_context.pageNumber == 1)
            for (Band *title : bandsOf(Band::Kind::Title))
                printWhole(*title);
        for (Band *columns : bandsOf(Band::Kind::ColumnHeader))
            printWhole(*columns);
        m_bodyTop = m_y;
    }

    // Footers stack down from the body bottom. A suppressed footer still takes its height, so
    // later footers keep their place.
    void finishPage()
    {
        qreal y = m_bodyBottom;
        for (Band *footer : bandsOf(Band::Kind::PageFooter)) {
            if (runHook(*footer))
                paintBand(*footer, y, footer->heightMm, true, true, true);
            y += footer->heightMm;
        }
        // The frame is drawn last, over the printable area.
        if (m_setup.frame && !counting()) {
            painter().setPen(QPen(Qt::black, m_setup.frameWidthMm, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter().setBrush(Qt::NoBrush);
            painter().drawRect(m_printable);
        }
        ++m_pagesDone;
        if (!counting()) {
            m_output->append(m_recorder->finish());
            m_recorder.reset();
        }
        // Progress is finished pages as a percentage of the counted total, capped at 100; for
        // example, 3 of 8 pages gives 37.
        if (m_progress && m_context.pageCount > 0)
            m_progress(std::min(100, m_pagesDone * 100 / m_context.pageCount));
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    // True while nothing has printed in the body yet; a band that overflows here is never pushed
    // to another page, which prevents endless page breaks.
    bool atPageTop() const { return m_y <= m_bodyTop + Epsilon; }

    // Headers and footers print whole where they stand, whatever their flows need.
    void printWhole(Band &band)
    {
        // A skipped band's children are skipped as well.
        if (!runHook(band))
            return;
        const std::vector<Flow> flows = flowsOf(band);
        const qreal height = naturalHeight(band, flows);
        paintBand(band, m_y, height, true, true, true);
        for (const Flow &flow : flows)
            drawFlow(flow, QPointF(m_printable.left() + flow.box.left(), m_y + flow.box.top()), 0, flow.height);
        m_y += height;
        if (band.child)
            printWhole(*band.child);
    }

    bool printBand(Band &band)
    {
        if (!runHook(band))
            return false;
        const std::vector<Flow> flows = flowsOf(band);
        const qreal height = naturalHeight(band, flows);
        // For example, with a 200 mm body and m_y at 150, an 80 mm band moves to a new page
        // because it fits on one. A 300 mm growing memo stays where it is and is split, provided
        // every flow's first line fits.
        if (m_y + height > m_bodyBottom + Epsilon && !atPageTop()) {
            // A band that fits on a page of its own starts one; a longer one starts here and runs on,
            // unless not even its first line would fit.
            bool firstLinesFit = !flows.empty();
            // Without flows, firstLinesFit stays false, so an overflowing fixed band always goes
            // to a new page.
            for (const Flow &flow : flows)
                firstLinesFit = firstLinesFit && m_y + flow.box.top() + flow.firstCutAfter(0) <= m_bodyBottom + Epsilon;
            if (height <= m_bodyBottom - m_bodyTop + Epsilon || !firstLinesFit)
                newPage();
        }
        // A band without flows cannot be split, so it prints whole even when taller than the body.
        if (m_y + height <= m_bodyBottom + Epsilon || flows.empty()) {
            paintBand(band, m_y, height, true, true, true);
            for (const Flow &flow : flows)
                drawFlow(flow, QPointF(m_printable.left() + flow.box.left(), m_y + flow.box.top()), 0, flow.height);
            m_y += height;
            return true;
        }
        printSplit(band, flows, height);
        return true;
    }

    // The first column uses the current row, and each later column first advances the data;
    // run()'s own next() then moves past the last row used. The shade and rules are painted once
    // across the full width.
    void printColumns(Band &band)
    {
        if (m_y + band.heightMm > m_bodyBottom + Epsilon && !atPageTop())
            newPage();
        paintBand(band, m_y, band.heightMm, true, true, false);
        // Example: 190 mm printable, 3 columns with 5 mm spacing: (190 - 10) / 3 = 60 mm per
        // column, starting at 0, 65 and 130 mm from the left.
        const qreal width = (m_printable.width() - band.columnSpacingMm * (band.columns - 1)) / band.columns;
        for (int column = 0; column < band.columns; ++column) {
            if (column > 0) {
                m_data->next();
                ++m_context.rowsPrinted;
                if (m_data->eof())
                    break;
            }
            // The hook runs once per column; a false result leaves that column blank, but its row
            // is still consumed.
            if (!runHook(band))
                continue;
            const QPointF origin(m_printable.left() + column * (width + band.columnSpacingMm), m_y);
            for (const auto &element : band.elements())
                if (element->enabled && !counting())
                    paintElement(*element, origin, true);
        }
        m_y += band.heightMm;
    }

    // Each loop fills one page. On the first page the flows sit below their box tops and the
    // band's fixed height counts; on later pages each flow continues from the body top. The rule
    // above and the fixed elements print only on the first slice, and the rule below only on the
    // last.
    void printSplit(Band &band, const std::vector<Flow> &flows, qreal height)
    {
        std::vector<qreal> done(flows.size(), 0);
        bool first = true;
        for (;;) {
            const qreal available = m_bodyBottom - m_y;
            qreal used = first ? std::min(band.heightMm, available) : 0;
            bool finished = true;
            std::vector<std::pair<size_t, qreal>> slices;
            for (size_t i = 0; i < flows.size(); ++i) {
                const Flow &flow = flows[i];
                if (done[i] >= flow.height - Epsilon)
                    continue;
                const qreal top = first ? flow.box.top() : 0;
                qreal cut = flow.cutBefore(done[i], done[i] + available - top);
                // At the page top a cut that makes no progress is replaced by the next line, so
                // the loop always advances.
                if (cut <= done[i] + Epsilon && atPageTop())
                    cut = flow.firstCutAfter(done[i]); // a line taller than a page prints cut off
                slices.emplace_back(i, cut);
                used = std::max(used, top + cut - done[i]);
                if (cut < flow.height - Epsilon)
                    finished = false;
            }
            // When everything ends on the first page, the band keeps its full natural height,
            // including the space below its flows.
            if (finished && first)
                used = std::max(used, height);
            paintBand(band, m_y, used, first, finished, first);
            for (const auto &[index, cut] : slices) {
                const Flow &flow = flows[index];
                const qreal top = first ? flow.box.top() : 0;
                drawFlow(flow, QPointF(m_printable.left() + flow.box.left(), m_y + top), done[index], cut);
                done[index] = cut;
            }
            m_y += used;
            if (finished)
                return;
            newPage();
            first = false;
        }
    }

    // Example: a 20 mm band with a memo box from 5 to 15 mm keeps 5 mm below it. Memo lines of 30
    // mm give 5 + 30 + 5 = 40 mm. A flow never counts as shorter than its box.
    qreal naturalHeight(const Band &band, const std::vector<Flow> &flows) const
    {
        qreal height = band.heightMm;
        for (const Flow &flow : flows) {
            const qreal below = std::max<qreal>(0, band.heightMm - flow.box.bottom());
            height = std::max(height, flow.box.top() + std::max(flow.height, flow.box.height()) + below);
        }
        return height;
    }

    void drawFlow(const Flow &flow, QPointF at, qreal from, qreal to)
    {
        if (!counting())
            flow.draw(painter(), at, from, to);
    }

    // The band's shade, rules and fixed elements; flows are drawn by the caller.
    void paintBand(Band &band, qreal top, qreal height, bool withRuleAbove, bool withRuleBelow, bool withElements)
    {
        if (counting())
            return;
        QPainter &p = painter();
        const QRectF area(m_printable.left(), top, m_printable.width(), height);
        if (band.shade.alpha() > 0)
            p.fillRect(area, band.shade);
        p.setPen(QPen(Qt::black, RuleWidthMm));
        if (band.ruleAbove && withRuleAbove)
            p.drawLine(area.topLeft(), area.topRight());
        if (band.ruleBelow && withRuleBelow)
            p.drawLine(area.bottomLeft(), area.bottomRight());
        if (!withElements)
            return;
        const QPointF origin = area.topLeft();
        for (const auto &element : band.elements())
            if (element->enabled)
                paintElement(*element, origin);
    }

    QString textOf(const Element &element) const
    {
        if (auto label = dynamic_cast<const Label *>(&element))
            return label->text;
        if (auto dataText = dynamic_cast<const DataText *>(&element))
            return m_data ? formatValue(m_data->value(dataText->field), dataText->format) : QString();
        if (auto computed = dynamic_cast<const ComputedText *>(&element))
            return computed->text ? computed->text(m_context) : QString();
        // A memo with a field shows that field's value with no mask; otherwise it shows its fixed
        // text.
        if (auto memo = dynamic_cast<const Memo *>(&element))
            return memo->field.isEmpty() || !m_data ? memo->text : formatValue(m_data->value(memo->field), QString());
        return {};
    }

    void drawLine(const TextStyle &style, const QRectF &box, const QString &text)
    {
        painter().setPen(style.color);
        textFor(style).drawInBox(painter(), box, style.alignment, text);
    }

    // Growing memos are normally drawn through their flows, so here they are drawn only in clipped
    // form, as inside columns. Rich text is drawn only through flows, and types not listed draw
    // nothing.
    void paintElement(const Element &element, QPointF origin, bool clipGrowingMemos = false)
    {
        QPainter &p = painter();
        const QRectF box = element.geometryMm.translated(origin);
        if (auto label = dynamic_cast<const Label *>(&element)) {
            drawLine(label->style, box, label->text);
        } else if (auto dataText = dynamic_cast<const DataText *>(&element)) {
            drawLine(dataText->style, box, textOf(element));
        } else if (auto computed = dynamic_cast<const ComputedText *>(&element)) {
            drawLine(computed->style, box, textOf(element));
        } else if (auto memo = dynamic_cast<const Memo *>(&element)) {
            if (memo->overflow == Memo::Overflow::Clip || clipGrowingMemos)
                paintClippedMemo(*memo, box);
        } else if (auto line = dynamic_cast<const Line *>(&element)) {
            p.setPen(QPen(line->color, line->widthMm, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(box.topLeft(), box.bottomRight());
        } else if (auto shape = dynamic_cast<const Shape *>(&element)) {
            p.setPen(shape->outline.alpha() > 0 ? QPen(shape->outline, shape->outlineWidthMm) : QPen(Qt::NoPen));
            p.setBrush(shape->fill.alpha() > 0 ? QBrush(shape->fill) : QBrush(Qt::NoBrush));
            p.drawRect(box);
        } else if (auto image = dynamic_cast<const Image *>(&element)) {
            paintImage(*image, box);
        } else if (auto chart = dynamic_cast<const Chart *>(&element)) {
            paintChart(*chart, box);
        }
    }

    void paintClippedMemo(const Memo &memo, const QRectF &box)
    {
        const PageText &text = textFor(memo.style);
        const qreal spacing = text.lineSpacingMm();
        const QStringList lines = text.wrap(textOf(memo), box.width(), memo.wordWrap);
        painter().setPen(memo.style.color);
        // Only whole lines that fit are drawn. For example, a 4 mm spacing in a 10 mm box draws
        // two lines, since a third would need 12 mm.
        for (int i = 0; i < lines.size() && (i + 1) * spacing <= box.height() + Epsilon; ++i)
            text.drawInBox(painter(), QRectF(box.left(), box.top() + i * spacing, box.width(), spacing),
                           (memo.style.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop, lines.at(i));
    }

    void paintImage(const Image &image, const QRectF &box)
    {
        if (image.image.isNull())
            return;
        QRectF target = box;
        if (image.keepAspectRatio) {
            // Example: a 400×200 image in a 50×50 mm box is drawn 50×25 mm, centred, 12.5 mm below
            // the box top.
            const QSizeF fitted = QSizeF(image.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            target = QRectF(QPointF(), fitted);
            target.moveCenter(box.center());
        }
        painter().drawImage(target, image.image);
    }

    void paintChart(const Chart &element, const QRectF &box)
    {
        if (!element.make)
            return;
        // A make callback that returns null leaves the box empty.
        QChart *chart = element.make(m_context);
        if (!chart)
            return;
        QGraphicsScene scene; // owns the chart from here on and deletes it
        scene.addItem(chart);
        chart->setAnimationOptions(QChart::NoAnimation);
        // The chart is laid out in device-sized units, then scaled into the box in millimetres.
        const qreal units = chartUnitsPerMm();
        const QRectF source(0, 0, box.width() * units, box.height() * units);
        chart->setGeometry(source);
        scene.setSceneRect(source);
        scene.render(&painter(), box, source, Qt::IgnoreAspectRatio);
    }

    // Only enabled growing memos and rich text that has a document become flows, in element order.
    std::vector<Flow> flowsOf(const Band &band) const
    {
        std::vector<Flow> flows;
        for (const auto &element : band.elements()) {
            if (!element->enabled)
                continue;
            if (auto memo = dynamic_cast<const Memo *>(element.get()); memo && memo->overflow == Memo::Overflow::Grow)
                flows.push_back(memoFlow(*memo));
            else if (auto rich = dynamic_cast<const RichText *>(element.get()); rich && rich->document)
                flows.push_back(richTextFlow(*rich));
        }
        return flows;
    }

    // Example: three lines at 4.5 mm spacing give cuts 4.5, 9 and 13.5 and a height of 13.5 mm.
    Flow memoFlow(const Memo &memo) const
    {
        Flow flow;
        flow.box = memo.geometryMm;
        const PageText &text = textFor(memo.style);
        const qreal spacing = text.lineSpacingMm();
        const QStringList lines = text.wrap(textOf(memo), memo.geometryMm.width(), memo.wordWrap);
        for (int i = 0; i < lines.size(); ++i)
            flow.cuts.push_back((i + 1) * spacing);
        flow.height = lines.size() * spacing;
        const TextStyle style = memo.style;
        const qreal width = memo.geometryMm.width();
        // The lambda holds its own copies of the lines and style. It draws only lines lying wholly
        // between `from` and `to`, shifted up by `from`.
        flow.draw = [text, spacing, lines, style, width](QPainter &painter, QPointF at, qreal from, qreal to) {
            painter.setPen(style.color);
            for (int i = 0; i < lines.size(); ++i) {
                const qreal top = i * spacing;
                if (top + Epsilon < from || top + spacing > to + Epsilon)
                    continue;
                text.drawInBox(painter, QRectF(at.x(), at.y() + top - from, width, spacing),
                               (style.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop, lines.at(i));
            }
        };
        return flow;
    }

    Flow richTextFlow(const RichText &rich) const
    {
        QTextDocument *document = rich.document;
        // This lays out the element's own document at the fine resolution and width, so the
        // document must remain alive while the band prints.
        document->documentLayout()->setPaintDevice(PageText::fineDevice());
        document->setTextWidth(rich.geometryMm.width() * PageText::FineUnitsPerMm);
        Flow flow;
        flow.box = rich.geometryMm;
        flow.height = document->size().height() / PageText::FineUnitsPerMm;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QTextLayout *layout = block.layout();
            const QRectF blockRect = document->documentLayout()->blockBoundingRect(block);
            for (int i = 0; layout && i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                // Every line's bottom in millimetres becomes a cut. Adding the full height and
                // sorting lets the last slice reach the document's end.
                flow.cuts.push_back((blockRect.top() + line.y() + line.height()) / PageText::FineUnitsPerMm);
            }
        }
        flow.cuts.push_back(flow.height);
        std::sort(flow.cuts.begin(), flow.cuts.end());
        flow.draw = [document, width = rich.geometryMm.width()](QPainter &painter, QPointF at, qreal from, qreal to) {
            painter.save();
            painter.translate(at);
            // The clip and the matching context.clip keep lines outside the slice from spilling
            // onto the neighbouring page.
            painter.setClipRect(QRectF(0, 0, width, to - from));
            painter.scale(1 / PageText::FineUnitsPerMm, 1 / PageText::FineUnitsPerMm);
            painter.translate(0, -from * PageText::FineUnitsPerMm);
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette.setColor(QPalette::Text, Qt::black);
            context.clip = QRectF(0, from * PageText::FineUnitsPerMm, width * PageText::FineUnitsPerMm,
                                  (to - from) * PageText::FineUnitsPerMm);
            document->documentLayout()->draw(&painter, context);
            painter.restore();
        };
        return flow;
    }

    // Fonts are measured once per report pass; a report uses a handful of them, looked up for every
    // text without making a QFont each time.
    const PageText &textFor(const TextStyle &style) const
    {
        for (const auto &[known, text] : m_texts)
            if (known.pointSize == style.pointSize && known.bold == style.bold && known.italic == style.italic
                && known.family == style.family)
                return *text;
        m_texts.emplace_back(style, std::make_unique<PageText>(style.font()));
        return *m_texts.back().second;
    }

    // References to the report's setup and band list; each Layouter is a temporary inside
    // countPages or prepare.
    const PageSetup &m_setup;
    const std::vector<Band *> &m_bands;
    mutable std::vector<std::pair<TextStyle, std::unique_ptr<PageText>>> m_texts;
    DataSource *m_data;
    PageStore *m_output;
    std::function<void(int)> m_progress;
    RenderContext m_context;
    QRectF m_printable;
    qreal m_bodyTop = 0;
    qreal m_bodyBottom = 0;
    qreal m_y = 0;
    // Exists only between startPage and finishPage in the recording pass.
    std::unique_ptr<PageRecorder> m_recorder;
    int m_pagesDone = 0;
};

} // namespace

struct Report::Private
{
    // Owns every band, including children and group footers; the pointers handed out stay valid
    // while the Report lives.
    std::vector<std::unique_ptr<Band>> owned;
    std::vector<Band *> laidOut; // every band but children and group footers, in the order added
    DataSource *data = nullptr;
};

Report::Report()
    : d(std::make_unique<Private>())
{}

Report::~Report() = default;

// Child bands and group footers are reached only through their parent's links, never laid out
// directly.
Band &Report::addBand(Band::Kind kind, qreal heightMm)
{
    d->owned.push_back(std::make_unique<Band>(kind, heightMm));
    Band &band = *d->owned.back();
    if (kind != Band::Kind::Child && kind != Band::Kind::GroupFooter)
        d->laidOut.push_back(&band);
    return band;
}

// The new child goes at the end of the parent's chain: with parent → A, adding B gives parent → A
// → B.
Band &Report::addChildBand(Band &parent, qreal heightMm)
{
    Band &child = addBand(Band::Kind::Child, heightMm);
    Band *last = &parent;
    while (last->child)
        last = last->child;
    last->child = &child;
    return child;
}

Band &Report::addGroupFooter(Band &groupHeader, qreal heightMm)
{
    Band &footer = addBand(Band::Kind::GroupFooter, heightMm);
    // A second call replaces the header's footer.
    groupHeader.groupFooter = &footer;
    return footer;
}

void Report::setDataSource(DataSource *data)
{
    // The source is not owned and must stay alive through every countPages and prepare.
    d->data = data;
}

DataSource *Report::dataSource() const
{
    return d->data;
}

int Report::countPages()
{
    // A counting pass with no store: it runs the beforePrint hooks and moves the data cursor, but
    // draws nothing.
    return Layouter(page, d->laidOut, d->data, 0, nullptr, {}).run(printIfEmpty);
}

PageStore Report::prepare(const std::function<void(int percent)> &progress)
{
    // When the total is shown, the counting pass gives every page a known page count; otherwise
    // the count is 0.
    const int pageCount = showsPageTotal ? countPages() : 0;
    PageStore store;
    store.title = title;
    Layouter(page, d->laidOut, d->data, pageCount, &store, progress).run(printIfEmpty);
    return store;
}

// Each report is prepared in turn and its pages are appended. The given title wins, and if it is
// empty the first non-empty report title is used.
PageStore compose(const QList<Report *> &reports, const QString &title)
{
    PageStore store;
    store.title = title;
    for (Report *report : reports) {
        const PageStore part = report->prepare();
        if (store.title.isEmpty())
            store.title = part.title;
        store.append(part);
    }
    return store;
}

} // namespace Reports
