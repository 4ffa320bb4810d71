#pragma once

#include "data/Alias.h"
#include "data/DataError.h"
#include "maintenance/TableUtility.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class AnalogClock;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

// The table utility with the one session the maintenance window works through. The session is
// renewed before each step, so every step starts with no locks left from the previous one.
class TBDEUtil
{
public:
    explicit TBDEUtil(const Data::AliasSettings &settings); // obtains a session; startError() says why not
    ~TBDEUtil();                                      // gives it back
    TBDEUtil(const TBDEUtil &) = delete;
    TBDEUtil &operator=(const TBDEUtil &) = delete;

    TableUtility &utility() { return m_utility; }
    bool hasHandle() const { return m_handle.has_value(); }
    TableUtility::Handle handle() const { return m_handle.value_or(0); }
    const Data::DataError &startError() const { return m_startError; }

    // Gives the session back and obtains a new one.
    Data::DataError renew();

private:
    TableUtility m_utility;
    std::optional<TableUtility::Handle> m_handle;
    Data::DataError m_startError;
};

// Verifies and rebuilds every table of the data location, one after another.
class TFormTabrix : public QWidget
{
    Q_OBJECT

public:
    explicit TFormTabrix(QWidget *parent = nullptr);
    ~TFormTabrix() override;

    // Result text of a verification's error level.
    static QString verificationText(int errorLevel);

public Q_SLOTS:
    void btIniciarClick();
    // The utility's progress: the bar of the phase follows the share done; other phases are ignored.
    void CallbackProgress(int percent, int phase);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // A failure that stops the run, or none.
    Data::DataError maintainTable(const QString &table);
    Data::DataError rebuildTable(const QString &table);
    void clearStatus();
    void setButtonsEnabled(bool enabled);
    // One line per table in the results list, kept after the run.
    void addResult(const QString &text);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QStringList m_tables;
    std::unique_ptr<TBDEUtil> m_util;
    bool m_running = false;
    bool m_warned = false;

    QProgressBar *m_barra1 = nullptr;
    AnalogClock *m_relogio = nullptr;
    QTimer *m_timer1 = nullptr;
    QProgressBar *m_pbHeader = nullptr;
    QProgressBar *m_pbIndexes = nullptr;
    QProgressBar *m_pbData = nullptr;
    QProgressBar *m_pbRebuild = nullptr;
    QLabel *m_tabelaLB = nullptr;
    QLabel *m_messageLB = nullptr;
    QListWidget *m_resultados = nullptr;
    QString m_verified; // the current table's verification text with its level
    QPushButton *m_btIniciar = nullptr;
    QPushButton *m_btFechar = nullptr;
};
