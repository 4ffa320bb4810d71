/*
 * Builds two measured operations for the patient search window. Each is run both through the real
 * window ("project") and through hand-written SQL doing the same work ("raw"), so their times and
 * answers can be set side by side. Each side returns a Sample holding the elapsed milliseconds and
 * an answer string, and a Sample carrying only an error marks a failed repetition. Statements and
 * the keystroke window are created once when the operation is built and are reused by its lambdas
 * across repetitions. The database reference must outlive the returned operations.
 */
#include "SearchWindowBench.h"

#include "data/Database.h"
#include "data/SchemaNames.h"
#include "data/TableCursor.h"
#include "patients/Unit3.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

using namespace Data;

namespace {

// The raw statements limit each screen to this many rows.
constexpr int ScreenRows = 25;
// typedPrefixes() reads this many patient codes; a code that finds no patient is skipped, so fewer
// names may be typed.
constexpr int TypedNames = 20;
// Caps the keystrokes taken from one name; shorter names give one prefix per character.
constexpr int LongestPrefix = 12;

Sample failed(const QString &error)
{
    Sample sample;
    sample.error = error;
    return sample;
}

QString code(const QVariant &value)
{
    return QString::number(value.toLongLong());
}

// A hand-written statement of the same work, prepared once and read forward only.
std::shared_ptr<QSqlQuery> prepared(Database &database, const QString &sql, QString *error)
{
    auto query = std::make_shared<QSqlQuery>(database.connection());
    query->setForwardOnly(true);
    if (!query->prepare(sql)) {
        *error = sql + QStringLiteral(": ") + query->lastError().text();
        return nullptr;
    }
    return query;
}

// The codes of the screen of rows a statement gives, first the one the grid makes current.
QString screenAnswer(QSqlQuery &query)
{
    QString first;
    if (query.next())
        first = code(query.value(0));
    // Every row is stepped through although only the first code is kept, so the timed work
    // includes fetching the whole screen. finish() releases the result so the same prepared query
    // can run again on the next repetition.
    while (query.next())
        query.value(0);
    query.finish();
    // Gives "empty" when no row came back, the same word currentAnswer() uses for an empty cursor,
    // so both sides compare.
    return first.isEmpty() ? QStringLiteral("empty") : first;
}

QString currentAnswer(const TableCursor &cursor)
{
    return cursor.isEmpty() ? QStringLiteral("empty") : code(cursor.value(QStringLiteral("CodCliente")));
}

// Names of patients spread over the data set, typed key by key: every prefix of each.
QStringList typedPrefixes(Database &database, qint64 patients)
{
    QStringList prefixes;
    QSqlQuery name(database.connection());
    name.prepare(QStringLiteral("SELECT cliente FROM clientes WHERE codcliente = ?"));
    for (int i = 0; i < TypedNames; ++i) {
        // Codes are spread by a fixed step modulo the patient count: with 1000 patients, i = 0
        // gives 104729 % 1000 = 729, so code 730. qMax keeps the modulus at 1 when patients is
        // zero.
        name.bindValue(0, 1 + (qint64(i) * 7919 + 104729) % qMax<qint64>(1, patients));
        if (!name.exec() || !name.next())
            continue;
        // The name is upper-cased before its prefixes are cut, and each prefix of length 1 to
        // LongestPrefix is appended shortest first.
        const QString typed = name.value(0).toString().toUpper();
        name.finish();
        for (int length = 1; length <= qMin(LongestPrefix, int(typed.size())); ++length)
            prefixes.append(typed.left(length));
    }
    return prefixes;
}

Operation windowOpen(Database &database, int repetitions)
{
    QString error;
    const auto count = prepared(database, QStringLiteral("SELECT COUNT(*) FROM clientes"), &error);
    const auto screen = prepared(
        database,
        QStringLiteral("SELECT codcliente, tel1, tel2, cliente, endereco, numero, complemento, bairro "
                       "FROM clientes ORDER BY codcliente LIMIT %1")
            .arg(ScreenRows),
        &error);

    Operation operation;
    operation.name = QStringLiteral("search_window_open_first_screen");
    operation.repetitions = repetitions;
    // The time covers building the window, showing it, one pass of the event loop and reading its
    // cursor. The answer is the record count, a colon, then the current patient's code. The
    // current database is set only around this work and cleared afterwards.
    operation.project = [&database](int) {
        Database::setCurrent(&database);
        QString answer;
        Sample sample;
        sample.ms = elapsedMs([&] {
            TFormProcurar window(database);
            window.show();
            QApplication::processEvents();
            answer = QString::number(window.tbClientes()->recordCount()) + u':' + currentAnswer(*window.tbClientes());
        });
        Database::setCurrent(nullptr);
        sample.answer = answer;
        return sample;
    };
    // The prepared statements and any prepare error are captured by value, so a null statement
    // makes every repetition fail with that error text. The answer is built as count, colon, first
    // code, to match the project side.
    operation.raw = [count, screen, error](int) {
        if (!count || !screen)
            return failed(error);
        bool ok = false;
        Sample sample;
        sample.ms = elapsedMs([&] {
            ok = count->exec() && count->next();
            sample.answer = code(count->value(0)) + u':';
            count->finish();
            ok = ok && screen->exec();
            if (ok)
                sample.answer += screenAnswer(*screen);
        });
        // Both statements' error texts are joined, since either one may be the one that failed.
        return ok ? sample : failed(count->lastError().text() + screen->lastError().text());
    };
    return operation;
}

Operation nameKeystroke(Database &database, const QStringList &prefixes, int repetitions)
{
    // Only on Postgres is NULLS FIRST added to the ordering; other backends keep their default
    // null order.
    const bool postgres = database.backend() == AliasSettings::Backend::Postgres;
    QString error;
    const auto nearest = prepared(
        database,
        QStringLiteral("SELECT codcliente, tel1, tel2, cliente, endereco, numero, complemento, bairro "
                       "FROM clientes WHERE tv_k_cliente >= ? ORDER BY tv_k_cliente%1, codcliente LIMIT %2")
            .arg(postgres ? QStringLiteral(" NULLS FIRST") : QString())
            .arg(ScreenRows),
        &error);
    // Kept open across the keys, as the user keeps the window open while typing.
    Database::setCurrent(&database);
    const auto window = std::make_shared<TFormProcurar>(database);
    window->show();
    QApplication::processEvents();
    Database::setCurrent(nullptr);

    Operation operation;
    operation.name = QStringLiteral("search_window_name_keystroke");
    operation.repetitions = repetitions;
    operation.project = [window, prefixes](int repetition) {
        if (prefixes.isEmpty())
            return failed(QStringLiteral("no names to type"));
        // Repetitions walk the prefix list in order and wrap around. Because each name's prefixes
        // are stored shortest first, consecutive repetitions type successive letters of one name.
        const QString typed = prefixes.at(repetition % prefixes.size());
        auto field = window->findChild<QLineEdit *>(QStringLiteral("edProcNome"));
        // What was typed before this key; setText is no keystroke and runs no search.
        field->setText(typed.chopped(1));
        // Moves the cursor to the end without selecting, so the key sent next is appended rather
        // than replacing text.
        field->end(false);
        const QString key = typed.right(1);
        Sample sample;
        sample.ms = elapsedMs([&] {
            // The prefixes are upper case, and for Latin letters and digits Qt's key codes equal
            // the upper-case character codes, so the last character serves as both the key code
            // and the event text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key(key.at(0).unicode()), Qt::NoModifier, key);
            QApplication::sendEvent(field, &press);
            // The grid paints the screen around the patient found.
            QApplication::processEvents();
        });
        // After the key the field must hold the whole prefix; otherwise the keystroke did not
        // land, and the repetition fails instead of reporting a time.
        if (field->text() != typed)
            return failed(QStringLiteral("the field holds \"%1\", not \"%2\"").arg(field->text(), typed));
        sample.answer = currentAnswer(*window->tbClientes());
        return sample;
    };
    operation.raw = [nearest, prefixes, error](int repetition) {
        if (!nearest || prefixes.isEmpty())
            return failed(error.isEmpty() ? QStringLiteral("no names to type") : error);
        const QString typed = prefixes.at(repetition % prefixes.size());
        bool ok = false;
        Sample sample;
        sample.ms = elapsedMs([&] {
            // The bound value is the typed prefix passed through TextFold::fold. Rows from that
            // key upward in tv_k_cliente order form the screen the raw side answers with.
            nearest->bindValue(0, TextFold::fold(typed));
            ok = nearest->exec();
            if (ok)
                sample.answer = screenAnswer(*nearest);
        });
        return ok ? sample : failed(nearest->lastError().text());
    };
    return operation;
}

} // namespace

namespace SearchWindowBench {

QList<Operation> all(Database &database, qint64 patients, int keystrokes)
{
    // Window opening runs a tenth as often as keystrokes, but never fewer than five times: 200
    // keystrokes give 20 openings, 30 give 5.
    return {
        windowOpen(database, qMax(5, keystrokes / 10)),
        nameKeystroke(database, typedPrefixes(database, patients), keystrokes),
    };
}

} // namespace SearchWindowBench
