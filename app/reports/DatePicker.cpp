/*
 * Makes a named QDateEdit, owned by the given parent, showing dd/MM/yyyy with a drop-down
 * calendar.
 */
#include "reports/DatePicker.h"

#include <QDateEdit>

QDateEdit *datePicker(const char *objectName, QWidget *parent)
{
    auto picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(objectName));
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}
