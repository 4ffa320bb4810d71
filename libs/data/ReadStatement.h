#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class QSqlDatabase;
struct sqlite3;

namespace Data {

// The SQLite handle under a Qt connection; nullptr on another engine.
sqlite3 *sqliteHandle(const QSqlDatabase &connection);

// A read statement prepared once and run again with new values, as a cursor's reader keeps them.
// On SQLite it runs on the connection's own handle: Qt's driver describes a result's columns anew
// at every execution (name, declared type, a field object each), which for a cursor reading all
// sixty-odd columns of a patient was most of an exact find. The values come as Qt's driver gives
// them, so rows read either way compare equal. Elsewhere it is a QSqlQuery.
class ReadStatement
{
public:
    // nullptr with *error when the text does not prepare.
    static std::unique_ptr<ReadStatement> prepare(const QSqlDatabase &connection, const QString &sql,
                                                  QString *error);
    // Finalizes the SQLite statements prepared on the connection; done before it closes, which SQLite
    // refuses while statements are left. Those statements fail from then on.
    static void releaseAll(const QSqlDatabase &connection);

    virtual ~ReadStatement() = default;

    // Runs with the values bound in order; false with lastError().
    virtual bool exec(const QVariantList &binds) = 0;
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    // Ends the run and lets go of what it holds (on SQLite, its read snapshot).
    virtual void finish() = 0;
    virtual QString lastError() const = 0;
};

} // namespace Data
