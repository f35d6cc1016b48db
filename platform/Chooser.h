#ifndef KQ_PLATFORM_CHOOSER_H
#define KQ_PLATFORM_CHOOSER_H

#include "core/Types.h"

#include <string>

namespace kq {
namespace platform {

// The system's file and folder dialogs. Texts are UTF-16; the filter is a
// list of pairs (display text, pattern), each ended by a zero unit.

enum ChooserResult {
    kChosen,
    kChooserCancelled,
    kChooserFailed  // the dialog could not be shown or refused its arguments
};

struct FileChooserArgs {
    std::u16string initialPath;  // a file, or a folder ending with a separator
    std::u16string filter;
    std::u16string defaultExtension;  // without its period ("ini")
    std::u16string title;
    void* owner = nullptr;  // the owner window
    bool save = false;
    bool multiple = false;  // open only
};

// Open: explorer style, existing files in existing folders only. Save:
// existing folders only, a question before overwriting. With several files
// chosen, `path` is the first one's full path. `systemError` is the dialog
// library's extended error of a failure.
ChooserResult ChooseFile(const FileChooserArgs& args, std::u16string& path, unsigned& systemError);

// The folder browser, file-system folders only, in the newer style. Its
// caption is the title and the initial folder is selected when it opens.
// `path` always ends with a separator; an item without a file-system path
// gives the separator alone.
ChooserResult ChooseFolder(const std::u16string& initialPath, void* owner, const std::u16string& title,
                           std::u16string& path, unsigned& systemError);

} // namespace platform
} // namespace kq

#endif
