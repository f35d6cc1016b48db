#ifndef KQ_TOOLS_DRIVER_SCREENSHOT_H
#define KQ_TOOLS_DRIVER_SCREENSHOT_H

// Screenshots of the whole display, taken from the Linux side: the end-to-end
// runner (tools/e2e-run) watches the artifacts folder named by
// KQ_E2E_ARTIFACTS for requests and answers each with
// `import -window root` on the test's own display (KQ_E2E_DISPLAY).

#include <string>

namespace kq {
namespace drive {

class Screenshot {
public:
    // The runner is there to take them.
    static bool Available();
    // The artifacts folder as this program sees it ("" without a runner).
    static std::wstring ArtifactsFolder();
    // Takes one as "<name>.png" in the artifacts folder (name may hold
    // subfolders, with "/"); returns its path, or "" with the reason in error.
    static std::wstring Take(const std::wstring& name, std::wstring* error = nullptr);
};

} // namespace drive
} // namespace kq

#endif
