#pragma once

#include "backup/FileCopier.h"
#include "backup/PostgresDump.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The backup program's window: on "Copiar" copies the data directory into the backup folder or, on
// PostgreSQL, dumps the database there.
class TFormBkp : public QWidget
{
    Q_OBJECT

public:
    explicit TFormBkp(QWidget *parent = nullptr);

    // The copier the window uses; tests replace how it opens files.
    FileCopier &copier() { return m_copier; }
    // The dump that "Copiar" runs on PostgreSQL; it ends after the click returns.
    PostgresDump &dump() { return m_dump; }

public Q_SLOTS:
    void btCopiarClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fileStarted(const QString &source, qint64 size);
    void blockCopied(qint64 bytes);
    void startDump(const Data::AliasSettings &alias);
    void dumpProgress(qint64 bytes);
    void dumpFinished(bool ok);
    void succeeded();

    FileCopier m_copier;
    PostgresDump m_dump;
    QString m_dumpSource;
    QLabel *m_msgCopia = nullptr;
    QProgressBar *m_gaCopia = nullptr;
    QPushButton *m_btCopiar = nullptr;
    QPushButton *m_btFechar = nullptr;
    qint64 m_copied = 0;
    int m_shift = 0; // the bar counts in units of 2^m_shift bytes when a file is larger than an int
};
