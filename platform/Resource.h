#ifndef KQ_PLATFORM_RESOURCE_H
#define KQ_PLATFORM_RESOURCE_H

#include "core/Types.h"

#include <cstdint>

namespace kq {
namespace platform {

// A resource built into a program without Windows resources: the build embeds
// the language packs as data; the table ends with a null name.
struct EmbeddedResource {
    const char* name;
    const char* type;
    const unsigned char* data;
    unsigned size;
};

extern const EmbeddedResource kEmbeddedResources[];

// Resources of the program's own module, found by name and type without
// regard to case; a name "#n" stands for the number n. The data stays valid
// while the program runs. False when there is no such resource.
bool FindProgramResource(const wchar* name, const wchar* type, const unsigned char*& data,
                         uint32_t& size);

// Called once per resource of a type: with its text name, or with a null
// name and its number.
typedef void (*ResourceNameProc)(void* context, const wchar* name, int id);

// False when the program has no resource of the type.
bool EnumProgramResources(const wchar* type, ResourceNameProc proc, void* context);

} // namespace platform
} // namespace kq

#endif
