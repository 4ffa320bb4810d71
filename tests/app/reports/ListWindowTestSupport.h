#pragma once

#include "data/Database.h"
#include "reportengine/PageStore.h"
#include "reportengine/PreviewWindow.h"
#include "reports/PrintProcedure.h"
#include "support/PrintedText.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include <functional>

// The birthday, new-patient and inactive-patient windows in their tests.
namespace ListWindowTest {

// Rows written in one transaction: a commit per row would wait for the disk each time.
inline bool inTransaction(Data::Database &database, QString *error, const std::function<bool()> &writes)
{
    QSqlDatabase connection = database.connection();
    if (!connection.transaction()) {
        *error = connection.lastError().text();
        return false;
    }
    if (writes() && connection.commit())
        return true;
    if (error->isEmpty())
        *error = connection.lastError().text();
    connection.rollback();
    return false;
}

inline bool addPatient(Data::Database &database, const QString &name, const QVariantMap &dates, QString *error)
{
    QVariantMap row{{QStringLiteral("Cliente"), name},
                    {QStringLiteral("Tel1"), QStringLiteral("2610-0000")},
                    {QStringLiteral("Endereco"), QStringLiteral("RUA A")},
                    {QStringLiteral("Numero"), QStringLiteral("1")},
                    {QStringLiteral("Bairro"), QStringLiteral("CENTRO")},
                    {QStringLiteral("Cidade"), QStringLiteral("NITERÓI")},
                    {QStringLiteral("UF"), QStringLiteral("RJ")},
                    {QStringLiteral("CEP"), QStringLiteral("24.000-000")}};
    for (auto it = dates.cbegin(); it != dates.cend(); ++it)
        row.insert(it.key(), it.value());
    return database.insertRow(QStringLiteral("Clientes"), row, error);
}

// A window shown on its own, freed at the end of the test unless it closed itself.
template<typename Window>
class Shown
{
public:
    explicit Shown(Data::Database &database)
        : m_window(new Window(database))
    {
        m_window->show();
        m_exposed = QTest::qWaitForWindowExposed(m_window);
    }
    ~Shown() { delete m_window; }

    bool exposed() const { return m_exposed; }
    bool isOpen() const { return m_window; }
    Window *window() const { return m_window; }
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return m_window->template findChild<T *>(name);
    }
    void click(const QString &button) const { QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton); }

    // The grid's column of names, every row read.
    QStringList gridNames(const QString &gridName, int column) const
    {
        QAbstractItemModel *model = find<QTableView>(gridName)->model();
        while (model->canFetchMore({}))
            model->fetchMore({});
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, column).data().toString());
        return names;
    }

    // The pages of the previews that clicking `button` shows; none when no preview comes.
    QList<Reports::PageStore> print(const QString &button) const
    {
        QList<Reports::PageStore> shown;
        const PrintProcedure::ScopedModalShow show(
            [&](Reports::PreviewWindow &preview) { shown.append(preview.pageStore()); });
        click(button);
        return shown;
    }

private:
    QPointer<Window> m_window;
    bool m_exposed = false;
};

// The texts of a list's detail lines (those that start with a patient code), page after page.
inline QList<QStringList> detailLines(const Reports::PageStore &pages)
{
    QList<QStringList> lines;
    for (const Reports::Page &page : pages.pages()) {
        for (const QStringList &line : PrintedText::lines(page)) {
            if (!line.isEmpty() && line.first().size() >= 5
                && std::all_of(line.first().cbegin(), line.first().cend(), [](QChar c) { return c.isDigit(); }))
                lines.append(line);
        }
    }
    return lines;
}

inline QStringList namesListed(const Reports::PageStore &pages)
{
    QStringList names;
    for (const QStringList &line : detailLines(pages))
        names.append(line.value(1));
    return names;
}

inline bool printedText(const Reports::PageStore &pages, const QString &text)
{
    for (const Reports::Page &page : pages.pages()) {
        if (PrintedText::plain(page).contains(text))
            return true;
    }
    return false;
}

} // namespace ListWindowTest
