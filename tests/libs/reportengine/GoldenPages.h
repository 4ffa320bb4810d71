#pragma once

#include "reportengine/PageStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtTest>

// Keeps a picture of a store's first page as pages/<name>.png in the build folder for a human look.
inline void savePicture(const Reports::PageStore &store, const QString &name)
{
    if (store.pageCount() == 0)
        return;
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/pages");
    QDir().mkpath(folder);
    const Reports::Page &page = store.page(0);
    QImage image((page.sizeMm() * 4).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    page.render(painter, QRectF(QPointF(0, 0), page.sizeMm() * 4));
    painter.end();
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Compares the text dump of every page of a store with expected/<name>.txt beside the tests, and saves
// the first page's picture. With TERVANE_REGENERATE_PAGES=1 the reference file is written instead
// (look at it, and at the picture, before committing it).
inline QString compareWithReference(const Reports::PageStore &store, const QString &name, const QString &expectedFolder)
{
    savePicture(store, name);
    QStringList dump;
    for (int i = 0; i < store.pageCount(); ++i) {
        dump << QStringLiteral("== page %1").arg(i + 1);
        dump << store.page(i).textDump();
    }
    const QString actual = dump.join(QLatin1Char('\n')) + QLatin1Char('\n');
    const QString path = expectedFolder + QLatin1Char('/') + name + QStringLiteral(".txt");
    if (qEnvironmentVariable("TERVANE_REGENERATE_PAGES") == QLatin1String("1")) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("cannot write %1").arg(path);
        file.write(actual.toUtf8());
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no reference %1 (run with TERVANE_REGENERATE_PAGES=1 and check it)").arg(path);
    const QString expected = QString::fromUtf8(file.readAll());
    if (expected == actual)
        return {};
    const QStringList want = expected.split(QLatin1Char('\n'));
    const QStringList got = actual.split(QLatin1Char('\n'));
    for (int i = 0; i < std::max(want.size(), got.size()); ++i)
        if (want.value(i) != got.value(i))
            return QStringLiteral("%1.txt line %2: expected \"%3\", got \"%4\"").arg(name).arg(i + 1).arg(want.value(i), got.value(i));
    return {};
}

#define COMPARE_WITH_REFERENCE(store, name)                                                                  \
    do {                                                                                                     \
        const QString difference_ = compareWithReference((store), (name), QFINDTESTDATA("expected"));        \
        QVERIFY2(difference_.isEmpty(), qPrintable(difference_));                                            \
    } while (false)
