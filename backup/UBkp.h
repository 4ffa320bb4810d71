#pragma once

#include "FileCopier.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The backup program's window: copies the data directory into the backup folder on "Copiar".
class TFormBkp : public QWidget
{
    Q_OBJECT

public:
    explicit TFormBkp(QWidget *parent = nullptr);

    // The copier the window uses; tests replace how it opens files.
    FileCopier &copier() { return m_copier; }

public Q_SLOTS:
    void btCopiarClick();

private:
    void fileStarted(const QString &source, qint64 size);
    void blockCopied(qint64 bytes);

    FileCopier m_copier;
    QLabel *m_msgCopia = nullptr;
    QProgressBar *m_gaCopia = nullptr;
    QPushButton *m_btCopiar = nullptr;
    QPushButton *m_btFechar = nullptr;
    qint64 m_copied = 0;
    int m_shift = 0; // the bar counts in units of 2^m_shift bytes when a file is larger than an int
};
