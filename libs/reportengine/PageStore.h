#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace Reports {

struct DrawList; // the recorded drawing operations of one page (DrawList.h)
class PageSpool;

// Text measured and drawn in millimetres at a fine resolution. A page records at about one device pixel
// per millimetre, where a font's own metrics are whole pixels and far too coarse; PageText lays text
// out at a hundredth of a millimetre and draws it on any painter whose coordinates are millimetres.
class PageText
{
public:
    explicit PageText(const QFont &font);

    const QFont &font() const { return m_font; }
    qreal ascentMm() const;
    qreal descentMm() const;
    qreal heightMm() const;
    qreal lineSpacingMm() const;
    qreal widthMm(const QString &text) const;
    // The lines of `text` broken at word boundaries to fit `widthMm` (explicit line breaks kept); with
    // wordWrap false only the explicit breaks split it.
    QStringList wrap(const QString &text, qreal widthMm, bool wordWrap = true) const;

    // One line with its baseline's start at `baselineMm`, in the painter's pen; the painter keeps
    // the text's font afterwards.
    void draw(QPainter &painter, const QPointF &baselineMm, const QString &line) const;
    // One line placed in `boxMm` as `alignment` says (horizontal and vertical).
    void drawInBox(QPainter &painter, const QRectF &boxMm, Qt::Alignment alignment, const QString &line) const;

    static constexpr qreal FineUnitsPerMm = 100;
    // A device with the fine resolution, for laying out text (e.g. a QTextDocument) before drawing it
    // scaled by 1/FineUnitsPerMm.
    static QPaintDevice *fineDevice();

private:
    bool isPlain(const QString &line) const;

    QFont m_font;
    QFontMetricsF m_metrics;
    mutable QFont m_drawingFont; // m_font sized for a device of m_drawingDpi
    mutable int m_drawingDpi = 0;
    // What a page records for this font's texts, measured once.
    mutable qreal m_recordedPixelSize = 0;
    mutable qreal m_recordedAscent = 0;
    mutable int m_recordedFontDpi = 0;
    mutable std::vector<bool> m_plainKnown; // by Latin-1 code: a letter drawn alone by the font
    static constexpr int MeasuredTexts = 4096;
    mutable QHash<QString, qreal> m_widths;
};

// One prepared page: a vector drawing list whose coordinates are millimetres from the paper's top left
// corner. Pages are values: copying one shares its drawing list. A page of a long report may live in
// its store's spool on disk; it is read back whenever it is drawn.
class Page
{
public:
    Page();
    explicit Page(QSizeF sizeMm);

    QSizeF sizeMm() const;
    bool isNull() const;
    bool isSpooled() const { return bool(m_spool); }

    // Paints the page so that its paper fills `target` (painter coordinates), at any scale: the
    // preview, the printer and the PDF writer all draw pages through this.
    void render(QPainter &painter, const QRectF &target) const;

    // Every text drawn on the page, one line each in drawing order: "x;y;text" with x and y the
    // top left corner of the text's box in millimetres with one decimal. For checks and tests.
    QStringList textDump() const;

    // Held by the caller while it reads it: a spooled page's list is only kept for a few pages.
    std::shared_ptr<const DrawList> drawList() const;

private:
    friend class PageRecorder;
    friend class PageStore;
    friend class QrpFile;
    Page(std::shared_ptr<PageSpool> spool, int index);

    std::shared_ptr<DrawList> m_list;
    std::shared_ptr<PageSpool> m_spool;
    int m_spoolIndex = -1;
};

// Records painting into a new page. The painter draws in millimetres at 25 dots per inch, so a font
// set straight on it comes out near its point size but with metrics rounded to whole millimetres:
// draw text through PageText, which keeps the point size (1 pt = 25.4/72 mm) and exact metrics.
// Everything QPainter can draw is kept as vectors (paths, text runs, images), which is how charts of
// Qt Charts end up on a page: QChart::paint / QGraphicsScene::render into this painter. Text that a
// clip hides is left out, so a PDF of the page holds only the text one sees.
class PageRecorder
{
public:
    explicit PageRecorder(QSizeF sizeMm);
    ~PageRecorder();
    PageRecorder(const PageRecorder &) = delete;
    PageRecorder &operator=(const PageRecorder &) = delete;

    QPainter &painter();
    // Ends the painter and hands out the page; the recorder is spent afterwards.
    Page finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The pages of a prepared report (or of a loaded *.qrp file): what the preview shows, the printer
// prints and the saved-report file holds. The first pages stay in memory; past MemoryPages, pages
// are spooled to a private temporary file, so a report of any length takes the memory of a few
// pages. The spool goes when the last copy of the store and of its pages does.
class PageStore
{
public:
    static constexpr int MemoryPages = 8;

    QString title; // shown as the preview's caption and used as the print job's name; may be empty

    int pageCount() const { return m_pages.size(); }
    const Page &page(int index) const { return m_pages.at(index); }
    const QList<Page> &pages() const { return m_pages; }
    void append(const Page &page);
    void append(const PageStore &other);
    void clear();
    // The spool file; empty while every page is in memory (or no private file could be made).
    QString spoolPath() const;

private:
    QList<Page> m_pages;
    std::shared_ptr<PageSpool> m_spool;
    bool m_spoolRefused = false;
};

} // namespace Reports
