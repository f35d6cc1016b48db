/*
 * Turns a UTC file time into a local one and then into calendar fields. The UTC offset comes from
 * subtracting the two file times, so it matches the bias that the conversion really used.
 */
#include "platform/Time.h"

#include <windows.h>

namespace kq {
namespace platform {

namespace {

LocalTime FromSystemTime(const SYSTEMTIME& st) {
    LocalTime r;
    r.year = st.wYear;
    r.month = st.wMonth;
    r.day = st.wDay;
    r.hour = st.wHour;
    r.minute = st.wMinute;
    r.second = st.wSecond;
    r.milliseconds = st.wMilliseconds;
    // SYSTEMTIME carries no offset; callers that hold both file times fill it in afterwards.
    r.utcOffsetMinutes = 0;
    return r;
}

// Local minus UTC of one conversion, in minutes.
int OffsetMinutes(const FILETIME& utc, const FILETIME& local) {
    // Widened before the shift, since a 32-bit value cannot be shifted by 32.
    const int64_t u = int64_t((uint64_t(utc.dwHighDateTime) << 32) | utc.dwLowDateTime);
    const int64_t l = int64_t((uint64_t(local.dwHighDateTime) << 32) | local.dwLowDateTime);
    // 600000000 ticks of 100 ns make a minute: a difference of 36000000000 gives 60.
    return int((l - u) / 600000000LL);
}

} // namespace

LocalTime GetLocalNow() {
    FILETIME utc, local;
    GetSystemTimeAsFileTime(&utc);
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) {
        GetLocalTime(&st);
        return FromSystemTime(st);
    }
    LocalTime r = FromSystemTime(st);
    r.utcOffsetMinutes = OffsetMinutes(utc, local);
    return r;
}

bool FileTimeToLocal(int64_t fileTime, LocalTime& out) {
    FILETIME utc, local;
    utc.dwLowDateTime = DWORD(uint64_t(fileTime) & 0xFFFFFFFF);
    utc.dwHighDateTime = DWORD(uint64_t(fileTime) >> 32);
    SYSTEMTIME st;
    // The current bias, as Explorer shows times: the same rule for every date.
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return false;
    // Reached only when both conversions succeeded, so a failure leaves the caller's value
    // untouched.
    out = FromSystemTime(st);
    out.utcOffsetMinutes = OffsetMinutes(utc, local);
    return true;
}

} // namespace platform
} // namespace kq
