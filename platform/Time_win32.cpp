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
    return r;
}

} // namespace

LocalTime GetLocalNow() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return FromSystemTime(st);
}

bool FileTimeToLocal(int64_t fileTime, LocalTime& out) {
    FILETIME utc, local;
    utc.dwLowDateTime = DWORD(uint64_t(fileTime) & 0xFFFFFFFF);
    utc.dwHighDateTime = DWORD(uint64_t(fileTime) >> 32);
    SYSTEMTIME st;
    // The current bias, as Explorer shows times: the same rule for every date.
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return false;
    out = FromSystemTime(st);
    return true;
}

} // namespace platform
} // namespace kq
