#pragma once

#include "reportengine/PageStore.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QChart;
class QTextDocument;

namespace Reports {

// The rows a report walks. The engine calls first() once per pass (the counting pass and the
// printing pass), then value()/next() until eof(). A band's before-print hook may call next() itself
// to consume several rows in one band (label sheets); the engine then continues after them.
class DataSource
{
public:
    virtual ~DataSource() = default;
    // Makes sure the rows can be read before any page is made; false with the reason when they
    // cannot. Rows in memory always can.
    virtual bool open(QString *error)
    {
        Q_UNUSED(error);
        return true;
    }
    // Why the last pass ended before the last row; empty when it reached the end. A pass cut short
    // would make a report that looks whole.
    virtual QString lastError() const { return {}; }
    virtual void first() = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
    virtual QVariant value(const QString &field) const = 0; // invalid for an unknown field
};

// Rows held in memory: small reports, lookups already joined by the caller, tests.
class ListDataSource : public DataSource
{
public:
    ListDataSource(QStringList fields, QList<QVariantList> rows);
    void first() override;
    bool eof() const override;
    void next() override;
    QVariant value(const QString &field) const override;
    int rowCount() const { return m_rows.size(); }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_row = 0;
};

// Formats a value as the report texts do: "00000" (zero-padded integer), "#0.00" / "00.00" (fixed
// decimals with the decimal comma, padding as the mask says), "dd/mm/yyyy" (dates), "" (plain text;
// dates as dd/mm/yyyy, numbers with the decimal comma).
QString formatValue(const QVariant &value, const QString &format);

struct PageSetup
{
    QPageSize::PageSizeId paper = QPageSize::A4; // A4 or Letter, portrait
    QMarginsF marginsMm{10, 10, 10, 20};          // left, top, right, bottom
    bool frame = false;                            // a rectangle around the printable area on every page
    qreal frameWidthMm = 0.2;                      // its line (covers use a thick one)

    QSizeF paperMm() const;
    QRectF printableMm() const;
};

class Band;

// What a band's hooks and computed texts see while a page is laid out.
struct RenderContext
{
    int pageNumber = 0;  // 1-based
    int pageCount = 0;   // pages of the whole report; 0 during the counting pass
    DataSource *data = nullptr;
    int rowsPrinted = 0; // detail rows consumed so far
};

// An element placed on a band; geometry in millimetres relative to the band's top left corner.
class Element
{
public:
    virtual ~Element() = default;
    QString name;       // e.g. "NumPag", "FarmaResp": lets hooks and tests find an element
    QRectF geometryMm;
    bool enabled = true;
};

struct TextStyle
{
    QString family = QStringLiteral("Arial");
    qreal pointSize = 8;
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;

    QFont font() const;
};

// A fixed text; hooks may change `text` before the band prints.
class Label : public Element
{
public:
    QString text;
    TextStyle style;
};

// A field of the current row, formatted (see formatValue).
class DataText : public Element
{
public:
    QString field;
    QString format;
    TextStyle style;
};

// A text computed when the band prints (page labels "2/3", "Página: 2", dates, totals).
class ComputedText : public Element
{
public:
    std::function<QString(const RenderContext &)> text;
    TextStyle style;
};

// A multi-line text. Grow: the band grows downwards to hold all lines and, when the page ends,
// continues on the next page. Clip: lines beyond the box are not printed. The text comes from
// `text` or, when `field` is set, from the current row.
class Memo : public Element
{
public:
    enum class Overflow { Grow, Clip };
    QString text;
    QString field;
    Overflow overflow = Overflow::Clip;
    bool wordWrap = true;
    TextStyle style;
};

// A straight line from one corner of the geometry to the other (a horizontal or vertical rule when the
// geometry has no height or no width).
class Line : public Element
{
public:
    qreal widthMm = 0.2;
    QColor color = Qt::black;
};

// A rectangle, outlined and/or filled.
class Shape : public Element
{
public:
    QColor fill = Qt::transparent;
    QColor outline = Qt::black;
    qreal outlineWidthMm = 0.2;
};

class Image : public Element
{
public:
    QImage image;
    bool keepAspectRatio = true;
};

// A chart drawn as vectors. The factory is called when the band prints (so it may read the current
// rows) and the chart is deleted afterwards.
class Chart : public Element
{
public:
    std::function<QChart *(const RenderContext &)> make;
};

// Rich text that flows: it fills the rest of the page from its place downwards and continues at the
// top of the next page's body until the document ends. The document stays the caller's.
class RichText : public Element
{
public:
    QTextDocument *document = nullptr;
};

class Band
{
public:
    enum class Kind { PageHeader, Title, ColumnHeader, GroupHeader, Detail, Child, GroupFooter, Summary, PageFooter };

    Band(Kind kind, qreal heightMm);
    Kind kind() const { return m_kind; }
    qreal heightMm = 0;

    QColor shade = Qt::transparent;   // a filled band, e.g. QColor(223, 223, 223)
    bool ruleAbove = false;           // thin line across the band's top
    bool ruleBelow = false;           // and across its bottom

    // Called before the band prints with the current row; returning false skips the band this time.
    std::function<bool(Band &, RenderContext &)> beforePrint;

    // GroupHeader: a new group starts whenever the key changes between rows. The header prints at the
    // group's start only (never again at the top of a following page); its footer, if set, after the
    // group's last row.
    std::function<QVariant(const DataSource &)> groupKey;
    Band *groupFooter = nullptr;

    // A band printed right after this one (detail child bands).
    Band *child = nullptr;

    // Detail: rows printed side by side, each in a column of its own (label sheets). The band takes
    // up to `columns` rows; its elements are placed in each column as in the first, and the hook runs
    // once per row. Such a band keeps its height: growing memos are clipped to their boxes.
    int columns = 1;
    qreal columnSpacingMm = 0;

    template<typename T> T &add(QRectF geometryMm)
    {
        auto element = std::make_unique<T>();
        element->geometryMm = geometryMm;
        T &ref = *element;
        m_elements.push_back(std::move(element));
        return ref;
    }
    Element *element(const QString &name) const;
    const std::vector<std::unique_ptr<Element>> &elements() const { return m_elements; }

private:
    Kind m_kind;
    std::vector<std::unique_ptr<Element>> m_elements;
};

// A banded report: bands are laid out down the printable area of each page in the usual order
// (page header, title on the first page, column header on every page, groups, details with their
// children, summary after the last row, page footer at every page's bottom). A report with no rows
// still gives one page with its headers, footers and frame.
class Report
{
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    PageSetup page;
    QString title; // the page store's title (preview caption, print job)
    bool printIfEmpty = true; // false: a report without rows has no page at all (label sheets)
    // Texts that show the page total ("2/3") see it from a counting pass run before the pages are
    // made, which walks the rows once more; a report that never shows it is laid out in one pass.
    bool showsPageTotal = true;

    Band &addBand(Band::Kind kind, qreal heightMm); // the report owns its bands
    // A child band printed after `parent` each time the parent prints.
    Band &addChildBand(Band &parent, qreal heightMm);
    // A group footer belonging to a group header.
    Band &addGroupFooter(Band &groupHeader, qreal heightMm);
    void setDataSource(DataSource *data); // not owned; no data source = no detail rows
    DataSource *dataSource() const;

    // The counting pass: lays out every page without keeping them and returns their number.
    int countPages();
    // Lays out the pages; page labels see pageCount from a counting pass run first, unless the report
    // does not show the total (pageCount 0 then). progress receives 0..100 while pages are made
    // after a counting pass.
    PageStore prepare(const std::function<void(int percent)> &progress = {});

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Pages of several reports one after another, in one store (composite reports).
PageStore compose(const QList<Report *> &reports, const QString &title = {});

} // namespace Reports
