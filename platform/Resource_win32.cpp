#include "platform/Resource.h"

namespace kq {
namespace platform {

// Windows programs carry their language packs as real resources (type
// "LANGFILE"); the embedded table exists only for builds without them.
const EmbeddedResource kEmbeddedResources[] = {{nullptr, nullptr, nullptr, 0}};

} // namespace platform
} // namespace kq
