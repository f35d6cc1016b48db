/*
 * Reads the clock or shifts a file time to the Unix epoch, lets localtime_r apply the zone rules,
 * and shares one conversion of the resulting fields.
 */
#include "platform/Time.h"

#include <sys/time.h>
#include <time.h>

namespace kq {
namespace platform {

namespace {

LocalTime FromTm(const struct tm& t, int milliseconds) {
    LocalTime r;
    r.year = t.tm_year + 1900;
    r.month = t.tm_mon + 1;
    r.day = t.tm_mday;
    r.hour = t.tm_hour;
    r.minute = t.tm_min;
    r.second = t.tm_sec > 59 ? 59 : t.tm_sec; // a leap second reads as :59
    r.milliseconds = milliseconds;
    r.utcOffsetMinutes = int(t.tm_gmtoff / 60);
    return r;
}

} // namespace

LocalTime GetLocalNow() {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm t;
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &t);
    return FromTm(t, int(now.tv_nsec / 1000000));
}

bool FileTimeToLocal(int64_t fileTime, LocalTime& out) {
    const int64_t kEpochDelta = 116444736000000000LL;
    int64_t ticks = fileTime - kEpochDelta;
    // Rounds down, also before 1970, so the milliseconds stay 0-999: ticks of -1 give second -1
    // and 999 ms, where plain division would give second 0.
    int64_t seconds = ticks >= 0 ? ticks / 10000000 : -((-ticks + 9999999) / 10000000);
    int milliseconds = int((ticks - seconds * 10000000) / 10000);
    time_t t = time_t(seconds);
    // Rejects a time that a narrower time_t cannot hold.
    if (int64_t(t) != seconds) return false;
    struct tm parts;
    if (!localtime_r(&t, &parts)) return false;
    out = FromTm(parts, milliseconds);
    return true;
}

} // namespace platform
} // namespace kq
