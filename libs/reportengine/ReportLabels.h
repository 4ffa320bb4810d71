#pragma once

#include "reportengine/Report.h"

// Small makers the report layouts share.
namespace Reports {

inline TextStyle style(qreal pointSize, bool bold, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    TextStyle textStyle;
    textStyle.pointSize = pointSize;
    textStyle.bold = bold;
    textStyle.alignment = alignment;
    return textStyle;
}

// A label named `name` (so a window or a test finds it) with its text and style.
inline Label &addLabel(Band &band, const QString &name, const QRectF &geometry, const QString &text,
                       const TextStyle &textStyle)
{
    Label &label = band.add<Label>(geometry);
    label.name = name;
    label.text = text;
    label.style = textStyle;
    return label;
}

} // namespace Reports
