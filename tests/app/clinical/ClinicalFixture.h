#pragma once

#include "data/Database.h"
#include "data/TableCursor.h"
#include "frame/AppContext.h"
#include "kit/MessageBoxes.h"
#include "support/DataTestSupport.h"
#include "support/KeyTyping.h"
#include "support/TableRows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVariantMap>
#include <functional>

// A fresh SQLite location named `name`, for tests that need no second backend.
#define CLINICAL_SQLITE_DATABASE(name)                                                \
    TestDatabase name(QStringLiteral("sqlite"));                                    \
    do {                                                                              \
        QString error_;                                                               \
        QVERIFY2(name.create(&error_), qPrintable(error_));                           \
    } while (false)

// The clinical windows' surroundings in a test: the database as the program's current one and the search
// window's part, the current-patient cursor in the application context.
class ClinicalFixture
{
public:
    explicit ClinicalFixture(Data::Database &database)
        : m_database(database)
        , m_clientes(database, QStringLiteral("Clientes"))
    {
        Data::Database::setCurrent(&database);
        m_clientes.setOrderByFields(QStringLiteral("CodCliente"));
        m_clientes.open();
        AppContext::instance().setTbClientes(&m_clientes);
    }
    ~ClinicalFixture()
    {
        if (m_clientes.state() != Data::TableCursor::State::Browse)
            m_clientes.cancel();
        AppContext::instance().setTbClientes(nullptr);
        Data::Database::setCurrent(nullptr);
    }
    ClinicalFixture(const ClinicalFixture &) = delete;
    ClinicalFixture &operator=(const ClinicalFixture &) = delete;

    Data::TableCursor &clientes() { return m_clientes; }

    // A new patient made current; its CodCliente, or -1.
    int addPatient(const QString &name, const QVariantMap &more = {})
    {
        if (!m_clientes.insert() || !m_clientes.setValue(QStringLiteral("Cliente"), name))
            return -1;
        for (auto it = more.cbegin(); it != more.cend(); ++it) {
            if (!m_clientes.setValue(it.key(), it.value()))
                return -1;
        }
        if (!m_clientes.post())
            return -1;
        return m_clientes.value(QStringLiteral("CodCliente")).toInt();
    }
    bool makeCurrent(int codCliente) { return m_clientes.findKey({codCliente}); }

private:
    Data::Database &m_database;
    Data::TableCursor m_clientes;
};

namespace ClinicalTest {

inline bool addRow(Data::Database &database, const QString &table, const QVariantMap &fields)
{
    return TableRows::add(database, table, fields);
}

inline QList<QVariantMap> rows(Data::Database &database, const QString &table, const QString &field,
                               const QVariant &value, const QStringList &fields)
{
    return TableRows::where(database, table, field, value, fields);
}

// A double-click on a list's row, as the mouse gives it: a click, then the double-click.
inline void doubleClickRow(QAbstractItemView *view, int row)
{
    const QPoint place = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, place);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, place);
}

inline void click(QWidget *window, const QString &button)
{
    auto target = window->findChild<QAbstractButton *>(button);
    QVERIFY2(target, qPrintable(button));
    QTest::mouseClick(target, Qt::LeftButton);
}

// Runs `act` on the modal window that the next step opens, once it is up.
inline void whenModal(std::function<void(QWidget *modal)> act)
{
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [act, weak = std::weak_ptr(attempt)](int triesLeft) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal && triesLeft > 0) {
            QTimer::singleShot(10, [self = weak.lock(), triesLeft] { (*self)(triesLeft - 1); });
            return;
        }
        const QPointer<QWidget> shown = modal;
        if (modal && !QTest::qWaitForWindowExposed(modal))
            qWarning("the modal window was not exposed in time");
        act(modal);
        // A check that failed inside must not leave the window waiting for an answer.
        if (shown && shown->isVisible())
            shown->close();
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(300); });
}

} // namespace ClinicalTest

// An anamnesis window of type Form opened for a new patient of the fixture, active and ready for keys.
template<typename Form>
class ClinicalWindow
{
public:
    ClinicalWindow(ClinicalFixture &fixture, const QString &patient, const QString &patientField,
                   const QVariantMap &fields)
        : m_fixture(fixture)
        , m_patientField(patientField)
    {
        codCliente = fixture.addPatient(patient, fields);
        open();
    }
    ~ClinicalWindow() { delete window; }
    ClinicalWindow(const ClinicalWindow &) = delete;
    ClinicalWindow &operator=(const ClinicalWindow &) = delete;

    // Closes the window (as the user does) and opens a new one on the same patient.
    void open()
    {
        if (window)
            window->close();
        delete window;
        window = new Form(&m_fixture.clientes());
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return window->template findChild<T *>(name);
    }
    void click(const QString &button) const { ClinicalTest::click(window, button); }
    void type(const QString &field, const QString &text) const
    {
        QWidget *widget = find(field);
        widget->setFocus();
        typeText(widget, text);
    }
    // The patient's rows of a clinical table.
    QList<QVariantMap> stored(const QString &table, const QStringList &fields) const
    {
        return ClinicalTest::rows(m_fixture.clientes().database(), table, m_patientField, double(codCliente), fields);
    }
    // A field of the patient row as stored.
    QVariant patientValue(const QString &field) const
    {
        Data::TableCursor clientes(m_fixture.clientes().database(), QStringLiteral("Clientes"));
        if (!clientes.open() || !clientes.findKey({codCliente}))
            return QStringLiteral("(no patient)");
        return clientes.value(field);
    }

    int codCliente = -1;
    QPointer<Form> window;

private:
    ClinicalFixture &m_fixture;
    QString m_patientField;
};
