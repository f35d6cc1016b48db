#ifndef KQ_PLATFORM_TIME_H
#define KQ_PLATFORM_TIME_H

#include <cstdint>

namespace kq {
namespace platform {

// A calendar time in the local time zone.
struct LocalTime {
    int year;   // e.g. 2007
    int month;  // 1-12
    int day;    // 1-31
    int hour;   // 0-23
    int minute; // 0-59
    int second; // 0-59
    int milliseconds;
    int utcOffsetMinutes;  // local time minus UTC at that moment: +60 for UTC+01:00
};

// The current local time.
LocalTime GetLocalNow();

// A file time (100-ns intervals since 1601-01-01 UTC, FileInfo::lastWrite)
// in local time under the system's current time-zone rules.
bool FileTimeToLocal(int64_t fileTime, LocalTime& out);

} // namespace platform
} // namespace kq

#endif
