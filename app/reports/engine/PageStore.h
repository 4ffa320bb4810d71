#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;

namespace Reports {

struct DrawList; // the recorded drawing operations of one page (PageStore.cpp)

// One prepared page: a vector drawing list whose coordinates are millimetres from the paper's top left
// corner. Pages are values: copying one shares its drawing list.
class Page
{
public:
    Page();
    explicit Page(QSizeF sizeMm);

    QSizeF sizeMm() const;
    bool isNull() const;

    // Paints the page so that its paper fills `target` (painter coordinates), at any scale: the
    // preview, the printer and the PDF writer all draw pages through this.
    void render(QPainter &painter, const QRectF &target) const;

    // Every text drawn on the page, one line each in drawing order: "x;y;text" with x and y the
    // top left corner of the text's box in millimetres with one decimal. For checks and tests.
    QStringList textDump() const;

    const DrawList &drawList() const;

private:
    friend class PageRecorder;
    friend class QrpFile;
    std::shared_ptr<DrawList> m_list;
};

// Records painting into a new page. The painter draws in millimetres; fonts keep their point sizes
// (1 pt = 25.4/72 mm on the page), so text measured with painter.fontMetrics() fits as printed.
// Everything QPainter can draw is kept as vectors (paths, text runs, images), which is how charts of
// Qt Charts end up on a page: QChart::paint / QGraphicsScene::render into this painter.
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
// prints and the saved-report file holds.
class PageStore
{
public:
    QString title; // shown as the preview's caption and used as the print job's name; may be empty

    int pageCount() const { return m_pages.size(); }
    const Page &page(int index) const { return m_pages.at(index); }
    const QList<Page> &pages() const { return m_pages; }
    void append(const Page &page) { m_pages.append(page); }
    void append(const PageStore &other) { m_pages.append(other.m_pages); }
    void clear() { m_pages.clear(); }

private:
    QList<Page> m_pages;
};

} // namespace Reports
