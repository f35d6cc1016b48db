#include "platform/Resource.h"

#include "platform/FileWin32.h"

#include <cstdlib>
#include <string>

namespace kq {
namespace platform {

using namespace win32;

// Windows programs carry their language packs as real resources (type
// "LANGFILE"); the embedded table exists only for builds without them.
const EmbeddedResource kEmbeddedResources[] = {{nullptr, nullptr, nullptr, 0}};

bool FindProgramResource(const wchar* name, const wchar* type, const unsigned char*& data,
                         uint32_t& size) {
    data = nullptr;
    size = 0;
    if (!name || !type) return false;
    HMODULE module = GetModuleHandleW(nullptr);
#ifdef KQ_NARROW_BUILD
    std::string n, t;
    ToAnsi(name, n);
    ToAnsi(type, t);
    HRSRC found = FindResourceA(module, n.c_str(), t.c_str());
#else
    HRSRC found = FindResourceW(module, W(name), W(type));
#endif
    if (!found) return false;
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded) return false;
    // A resource stays mapped with its module: no FreeResource needed.
    data = static_cast<const unsigned char*>(LockResource(loaded));
    size = SizeofResource(module, found);
    return data != nullptr;
}

namespace {

struct EnumContext {
    ResourceNameProc proc;
    void* context;
};

#ifdef KQ_NARROW_BUILD
BOOL CALLBACK OnName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
    EnumContext* c = reinterpret_cast<EnumContext*>(param);
    if (IS_INTRESOURCE(name)) c->proc(c->context, nullptr, int(reinterpret_cast<uintptr_t>(name)));
    else c->proc(c->context, FromAnsi(name).c_str(), 0);
    return TRUE;
}
#else
BOOL CALLBACK OnName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
    EnumContext* c = reinterpret_cast<EnumContext*>(param);
    if (IS_INTRESOURCE(name)) c->proc(c->context, nullptr, int(reinterpret_cast<uintptr_t>(name)));
    else c->proc(c->context, U(name), 0);
    return TRUE;
}
#endif

} // namespace

bool EnumProgramResources(const wchar* type, ResourceNameProc proc, void* context) {
    if (!type || !proc) return false;
    // The context travels in the callback's parameter, so enumerations may nest.
    EnumContext c = {proc, context};
#ifdef KQ_NARROW_BUILD
    std::string t;
    ToAnsi(type, t);
    return EnumResourceNamesA(GetModuleHandleW(nullptr), t.c_str(), OnName, reinterpret_cast<LONG_PTR>(&c)) != 0;
#else
    return EnumResourceNamesW(GetModuleHandleW(nullptr), W(type), OnName, reinterpret_cast<LONG_PTR>(&c)) != 0;
#endif
}

} // namespace platform
} // namespace kq
