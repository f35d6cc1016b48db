#ifndef KQ_PLATFORM_RESOURCE_H
#define KQ_PLATFORM_RESOURCE_H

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

} // namespace platform
} // namespace kq

#endif
