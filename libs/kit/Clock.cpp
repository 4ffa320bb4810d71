/*
 * Holds one optional frozen moment; while it is valid, now and today return it, otherwise the
 * system time.
 */
#include "kit/Clock.h"

namespace Kit {

namespace {
QDateTime &fixedMoment()
{
    static QDateTime moment;
    return moment;
}
}

namespace Clock {

QDateTime now()
{
    return fixedMoment().isValid() ? fixedMoment() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setNow(const QDateTime &moment)
{
    fixedMoment() = moment;
}

void reset()
{
    fixedMoment() = QDateTime();
}

}

} // namespace Kit
