/*
 * Runs a click in one pass: the target's text becomes a starting path, one of the Util choosers is
 * shown, and a usable answer goes to both mResult and the target. The base class's OnClick comes
 * last, so its handlers find the new values. Without a target no dialog opens and mResult stays as
 * it was.
 */
#include "shell/BrowseButton.h"

#include "settings/Util.h"

namespace kq {
namespace win {

BrowseButton::BrowseButton()
    : mFileMode(1), mSaveMode(0), mMultiple(0), mTarget(nullptr), mResult(kCodePageUtf16, 0) {
    SetText(u"...");
    SetBoundsAndLayout(0, 0, 14, 19);
}

Str BrowseButton::GetTypeName() const { return Str(u"kq::win::BrowseButton"); }

Str BrowseButton::InitialPath(const Str& text, bool save) {
    if (text.IsNull() || text.IsEmpty() || Util::FileExists(text)) return text;
    if (save) {
        const Str folder = Util::GetDirectoryPart(text);
        if (!folder.IsNull() && !folder.IsEmpty() && Util::DirectoryExists(folder)) return text;
    }
    return Str(kCodePageUtf16, 0);
}

void BrowseButton::OnClick(WinMessage& m) {
    if (mTarget) {
        const Str text = Str::WideCopy(Str(kCodePageUtf16, mTarget->GetText() ? mTarget->GetText() : u""));
        // Emptied before the dialog opens, so a cancel leaves no old path here while the target
        // keeps its text.
        mResult = Str(kCodePageUtf16, 0);
        void* owner = mTarget->GetHandle();
        Str chosen;
        if (mFileMode) {
            const Str initial = InitialPath(text, mSaveMode != 0);
            chosen = mSaveMode ? Util::ChooseSaveFile(initial, mFilter, mDefaultExt, owner, mTitle)
                               : Util::ChooseOpenFile(initial, mFilter, mDefaultExt, owner, mTitle, mMultiple != 0);
        } else {
            // The text goes in as it is: InitialPath in open mode would drop a folder, since
            // FileExists is false for one.
            chosen = Util::ChooseFolder(text, owner, mTitle);
        }
        // "\" alone is what the folder dialog gives for an item outside the file system
        if (!chosen.IsNull() && !chosen.IsEmpty() && !chosen.Equals(u"\\", false)) {
            mResult = chosen;
            mTarget->SetText(chosen);
        }
    }
    Button::OnClick(m);
}

} // namespace win
} // namespace kq
