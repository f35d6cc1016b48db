/*
 * Finds embedded resources by walking the table from its first entry to the null name, so the cost
 * grows with the table. Lookup stops at the first match and hands out a pointer into the table's
 * own data; enumeration visits the whole table and reports each matching name.
 */
#include "platform/Resource.h"

#include <cstdlib>
#include <string>

namespace kq {
namespace platform {

namespace {

// Names and types of the embedded table are ASCII; a query matches without
// regard to case, as Windows resource names do.
bool SameName(const wchar* query, const char* name) {
    // The terminator is compared like a letter, so "ab" against "abc" fails at the third step.
    // Only a-z are folded.
    for (;; ++query, ++name) {
        wchar a = *query;
        wchar b = wchar(static_cast<unsigned char>(*name));
        if (a >= u'a' && a <= u'z') a = wchar(a - 32);
        if (b >= u'a' && b <= u'z') b = wchar(b - 32);
        if (a != b) return false;
        if (!a) return true;
    }
}

} // namespace

bool FindProgramResource(const wchar* name, const wchar* type, const unsigned char*& data,
                         uint32_t& size) {
    data = nullptr;
    size = 0;
    if (!name || !type) return false;
    for (const EmbeddedResource* r = kEmbeddedResources; r->name; ++r) {
        if (SameName(name, r->name) && SameName(type, r->type)) {
            data = r->data;
            size = r->size;
            return true;
        }
    }
    return false;
}

bool EnumProgramResources(const wchar* type, ResourceNameProc proc, void* context) {
    if (!type || !proc) return false;
    bool any = false;
    for (const EmbeddedResource* r = kEmbeddedResources; r->name; ++r) {
        if (!SameName(type, r->type)) continue;
        any = true;
        // "#12" is reported as a null name with the number 12.
        if (r->name[0] == '#') {
            proc(context, nullptr, std::atoi(r->name + 1));
        } else {
            std::u16string name;
            // The widened copy lives only during the callback; a callback that keeps the name must
            // copy it.
            for (const char* c = r->name; *c; ++c) name += wchar(static_cast<unsigned char>(*c));
            proc(context, name.c_str(), 0);
        }
    }
    return any;
}

} // namespace platform
} // namespace kq
