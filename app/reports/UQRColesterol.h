#pragma once

#include "reports/FramedDocument.h"

// The patient's lipid profiles, one block per examination, each value with the patient's tolerable range.
class TFormQRColesterol : public FramedDocument
{
public:
    TFormQRColesterol(Data::Database &database, const QVariant &codCliente);

    // "( from a to )"; an empty value leaves its place empty: "(  a  )".
    static QString referenceText(const QVariant &from, const QVariant &to);
};
