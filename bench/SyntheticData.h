#pragma once

#include <QDate>
#include <QStringList>
#include <QVariantList>

#include <iterator>

// Deterministic pseudo-random numbers (SplitMix64): the same seed gives the same numbers on every
// machine and library, unlike the standard distributions.
class Random
{
public:
    explicit Random(quint64 seed)
        : m_state(seed)
    {}

    quint64 next();
    int below(int bound); // 0 .. bound-1
    bool chance(int percent);
    QString digits(int count);
    template<typename List>
    const auto &pick(const List &list)
    {
        return list[below(int(std::size(list)))];
    }

private:
    quint64 m_state;
};

// Brazilian-looking patients: each row depends only on the seed and its code, so any row can be
// made again without the others.
class SyntheticPatients
{
public:
    explicit SyntheticPatients(quint64 seed, const QStringList &sexCodes, const QStringList &maritalCodes);

    static QStringList fields(); // catalogue fields of Clientes, in the order row() gives them
    QVariantList row(qint64 code) const;

private:
    quint64 m_seed;
    QStringList m_sexCodes;     // first: male, second: female, when the installation has them
    QStringList m_maritalCodes;
};

// Continuous-use purchases spread over a fixed span of days, numbered in purchase order, each with
// its next-purchase date worked out as the purchase window does.
class SyntheticPurchases
{
public:
    SyntheticPurchases(quint64 seed, qint64 purchases, qint64 patients);

    static QStringList fields(); // catalogue fields of crm, in the order row() gives them
    static QDate firstDay();
    static int spanDays();
    // A day in the middle of the span: about purchases / spanDays() rows have it as next purchase.
    static QDate typicalDay();
    QVariantList row(qint64 number) const;

private:
    quint64 m_seed;
    qint64 m_purchases;
    qint64 m_patients;
};
