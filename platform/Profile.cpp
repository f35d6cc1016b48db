#include "platform/Profile.h"

namespace kq {
namespace platform {

int ProfileReadInt(const wchar* section, const wchar* key, int fallback, const wchar* path) {
    // Control characters no settings file holds tell a missing key apart;
    // they pass unchanged through every ANSI code page.
    static const wchar kMissing[] = {0x01, 0x7F, 0x01, 0};
    std::u16string value = ProfileRead(section, key, kMissing, path);
    if (value == kMissing) return fallback;
    size_t i = 0;
    while (i < value.size() && (value[i] == u' ' || value[i] == u'\t')) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == u'-' || value[i] == u'+')) negative = value[i++] == u'-';
    long long n = 0;
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
        n = n * 10 + (value[i] - u'0');
        if (n > 0x7FFFFFFFLL) n = 0x80000000LL; // clamp; "-2147483648" stays exact
    }
    if (negative) n = -n;
    if (n > 0x7FFFFFFFLL) n = 0x7FFFFFFFLL;
    return int(n);
}

} // namespace platform
} // namespace kq
