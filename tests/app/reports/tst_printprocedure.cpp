/*
 * Tests PrintProcedure::print, which opens a report's rows, lays out all pages and hands the
 * finished preview to whatever ScopedModalShow installs instead of running it modally. FaultyRows
 * is a ListDataSource that can refuse to open, or can mark itself ended with an error after a set
 * number of next() calls. The test can then check two paths. A read error yields one critical
 * message box, no preview and a page total that tests false. A whole pass yields a preview whose
 * every page is labelled against the final total. MessageBoxResponder records the boxes in place
 * of showing them.
 */
#include "kit/MessageBoxes.h"
#include "reportengine/PreviewWindow.h"
#include "reportengine/Report.h"
#include "reports/PrintProcedure.h"

#include <QtTest>

using namespace Kit;

using namespace Reports;

namespace {

// Rows in memory that can refuse to open, or stop coming after some rows as a broken connection would.
class FaultyRows : public ListDataSource
{
public:
    FaultyRows(int rows, QString openError, int stopAfter)
        : ListDataSource({QStringLiteral("Nome")}, named(rows))
        , m_openError(std::move(openError))
        , m_stopAfter(stopAfter)
    {}

    bool open(QString *error) override
    {
        // Counted so the test can prove print opens the rows once per print, failing or not.
        ++opened;
        // An empty open error means success; otherwise the text is handed back through the
        // caller's error string.
        if (m_openError.isEmpty())
            return true;
        *error = m_openError;
        return false;
    }
    void first() override
    {
        // A new pass resets the read count and clears any error, so a pass cut short earlier does
        // not leave the source ended for good.
        ListDataSource::first();
        m_read = 0;
        m_error.clear();
    }
    // Once the error is set, eof() turns true so the reader stops, and lastError() says why; a
    // caller that looked only at eof() would take the short list as complete.
    bool eof() const override { return !m_error.isEmpty() || ListDataSource::eof(); }
    void next() override
    {
        ListDataSource::next();
        // A negative stopAfter never stops. With 70, the 70th call takes m_read to 70 and sets the
        // error, so only 70 of the 120 rows are read.
        if (m_stopAfter >= 0 && ++m_read >= m_stopAfter)
            m_error = QStringLiteral("server closed the connection unexpectedly");
    }
    QString lastError() const override { return m_error; }

    int opened = 0;

private:
    // One single-column row per number, "PACIENTE 1" up to "PACIENTE n"; zero rows gives an empty
    // list.
    static QList<QVariantList> named(int rows)
    {
        QList<QVariantList> list;
        for (int i = 1; i <= rows; ++i)
            list << QVariantList{QStringLiteral("PACIENTE %1").arg(i)};
        return list;
    }

    QString m_openError;
    int m_stopAfter;
    int m_read = 0;
    QString m_error;
};

} // namespace

class TestPrintProcedure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsAreOpenedCheckedAndCounted_data()
    {
        QTest::addColumn<QString>("openError");
        QTest::addColumn<int>("stopAfter");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("pages");
        // An empty "told" means no box is expected; with these band heights the 120 rows fill
        // three pages, while either failure must show no page at all.
        QTest::newRow("rows read to their end") << QString() << -1 << QString() << 3;
        QTest::newRow("rows that cannot be read") << QStringLiteral("no such table: clientes") << -1
                                                  << QStringLiteral("no such table: clientes") << 0;
        QTest::newRow("rows that stop halfway") << QString() << 70
                                                << QStringLiteral("server closed the connection unexpectedly") << 0;
    }

    // Whatever window prints, the rows are opened first, a pass cut short is told instead of a list
    // that looks whole, and the page total is known before the preview shows.
    void rowsAreOpenedCheckedAndCounted()
    {
        QFETCH(QString, openError);
        QFETCH(int, stopAfter);
        QFETCH(QString, told);
        QFETCH(int, pages);

        FaultyRows rows(120, openError, stopAfter);
        Report report;
        Band &header = report.addBand(Band::Kind::PageHeader, 10);
        // The header is computed per page from the context, so ";3/3" on the last page shows the
        // total was already known when the header was drawn.
        header.add<ComputedText>(QRectF(0, 0, 50, 10)).text = [](const RenderContext &context) {
            return QStringLiteral("%1/%2").arg(context.pageNumber).arg(context.pageCount);
        };
        report.addBand(Band::Kind::Detail, 5).add<DataText>(QRectF(0, 0, 100, 5)).field = QStringLiteral("Nome");
        report.setDataSource(&rows);

        MessageBoxResponder boxes;
        QList<QStringList> shown;
        // The hook gets each preview print would show and appends one text dump per page, so
        // shown.size() is the number of pages shown.
        const PrintProcedure::ScopedModalShow show([&](PreviewWindow &preview) {
            for (const Page &page : preview.pageStore().pages())
                shown << page.textDump();
        });
        const PrintProcedure::PageTotal TotalPaginas = PrintProcedure::print(report, nullptr);

        QCOMPARE(rows.opened, 1);
        QCOMPARE(shown.size(), pages);
        if (told.isEmpty()) {
            QVERIFY(boxes.boxes().isEmpty());
            QCOMPARE(TotalPaginas, PrintProcedure::PageTotal(pages));
            // On the last page the first dumped entry is the header and the last is the final row,
            // proving no rows were dropped.
            QVERIFY(shown.constLast().constFirst().endsWith(QStringLiteral(";3/3")));
            QVERIFY(shown.constLast().constLast().endsWith(QStringLiteral(";PACIENTE 120")));
        } else {
            QCOMPARE(boxes.boxes().size(), 1);
            QCOMPARE(boxes.last().icon, QMessageBox::Critical);
            // The box carries the source's own error text unchanged.
            QCOMPARE(boxes.last().text, told);
            QVERIFY(!TotalPaginas);
        }
    }

    // With no data source, a Title band alone must still give one page, one preview, a total of 1
    // and no box.
    void reportWithoutRowsPrintsItsPage()
    {
        Report report;
        report.addBand(Band::Kind::Title, 10).add<Label>(QRectF(0, 0, 50, 10)).text = QStringLiteral("Capa");
        MessageBoxResponder boxes;
        int previews = 0;
        const PrintProcedure::ScopedModalShow show([&](PreviewWindow &preview) {
            ++previews;
            QCOMPARE(preview.pageStore().pageCount(), 1);
        });
        const PrintProcedure::PageTotal TotalPaginas = PrintProcedure::print(report, nullptr);
        QCOMPARE(previews, 1);
        QCOMPARE(TotalPaginas, PrintProcedure::PageTotal(1));
        QVERIFY(boxes.boxes().isEmpty());
    }
};

QTEST_MAIN(TestPrintProcedure)
#include "tst_printprocedure.moc"
