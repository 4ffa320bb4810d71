#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// The arithmetic of a purchase: how long it lasts and when the patient should buy again.
namespace PurchaseRules {

// Stored as the next-purchase date of a purchase that has none.
inline const QDate SemProximaCompra{1899, 12, 30};

// Units per package (rounded to a whole number; no value counts as 0) times packages over the units
// taken a day, rounded to the nearest day with an exact half going to the even neighbour; 0 when the
// daily dose is 0 or less.
qint64 duracao(const QVariant &undEmbalagem, qint64 qtde, qint64 posologia);

// The day the patient should buy again: `hoje` plus the duration and the grace days (which may be
// negative); no date (a null QDate) when that day is today or earlier.
QDate proximaCompra(const QDate &hoje, qint64 duracao, qint64 carencia);

// A whole number typed in a field; false with the conversion message when the text is not one
// (an empty text included).
bool inteiro(const QString &texto, qint64 *valor, QString *mensagem);
// An empty text (no date) or a date typed as dd/mm/yyyy; false with the conversion message.
bool data(const QString &texto, QDate *valor, QString *mensagem);

} // namespace PurchaseRules
