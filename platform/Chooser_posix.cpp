#include "platform/Chooser.h"

namespace kq {
namespace platform {

// No system dialogs here: callers get a failure they report, never a path.
ChooserResult ChooseFile(const FileChooserArgs&, std::u16string& path, unsigned& systemError) {
    path.clear();
    systemError = 0;
    return kChooserFailed;
}

ChooserResult ChooseFolder(const std::u16string&, void*, const std::u16string&, std::u16string& path,
                           unsigned& systemError) {
    path.clear();
    systemError = 0;
    return kChooserFailed;
}

} // namespace platform
} // namespace kq
