#pragma once

#include "reports/FramedDocument.h"

// The patient's authorization for the collection of data: the same text twice on one page, one copy
// above and one below a dotted line, each with the patient's and the pharmacist's data and signatures.
class TFormQRAutorizacao : public FramedDocument
{
public:
    TFormQRAutorizacao(Data::Database &database, const QVariant &codCliente);

    enum class Copy { Upper, Lower };
    // The patient's address and telephone lines as each copy prints them.
    static QString addressLine(const QVariantMap &patient, Copy copy);
    static QString districtLine(const QVariantMap &patient);
    static QString telephoneLine(const QVariantMap &patient, Copy copy);

private:
    void addCopy(Reports::Band &band, qreal top, Copy copy);
};
