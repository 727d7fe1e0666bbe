/*
 * Breaks a count of seconds since 1970 into local calendar fields with the reentrant localtime_r,
 * and reads the current count; a null target or a failed conversion returns false with nothing
 * written.
 */
#include <ctime>

#include "platform/os/Text.h"

namespace plat {

bool GetLocalTime(int64_t secondsSince1970, LocalTime* out) {
    if (!out) return false;
    const time_t when = static_cast<time_t>(secondsSince1970);
    tm fields{};
    if (!localtime_r(&when, &fields)) return false;
    out->year = fields.tm_year;
    out->month = fields.tm_mon;
    out->day = fields.tm_mday;
    out->hour = fields.tm_hour;
    out->minute = fields.tm_min;
    out->second = fields.tm_sec;
    return true;
}

int64_t SecondsSince1970() { return static_cast<int64_t>(time(nullptr)); }

}  // namespace plat
