#include "platform/Locale.h"

#include <cstdlib>

namespace kq {
namespace platform {

namespace {

// The locale that decides the language of messages, as the C library would
// pick it: LC_ALL, then LC_MESSAGES, then LANG.
const char* MessagesLocale() {
    static const char* const kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : kVariables) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "";
}

} // namespace

std::u16string GetUserLocaleName() { return LocaleNameFromPosix(MessagesLocale()); }

int GetUserAnsiCodePage() { return AnsiCodePageForLocale(GetUserLocaleName()); }

} // namespace platform
} // namespace kq
