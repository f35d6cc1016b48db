/*
 * Collects the wanted properties of a window through chained setters and tests windows against all
 * of them together. The setters return the same object, and a second call for one property
 * replaces the first; the exact and the partial text share one slot, so the later of those two
 * wins. Matches stops at the first property that differs, and Describe puts the same set into
 * words for messages.
 */
#include "tools/driver/Match.h"

#include "tools/driver/Text.h"

namespace kq {
namespace drive {

Match& Match::Class(const std::wstring& name) {
    mClass = name;
    mHasClass = true;
    return *this;
}

Match& Match::Text(const std::wstring& text) {
    mText = text;
    mHasText = true;
    mSubstring = false;
    return *this;
}

Match& Match::TextContains(const std::wstring& part) {
    mText = part;
    mHasText = true;
    mSubstring = true;
    return *this;
}

Match& Match::Id(int id) {
    mId = id;
    mHasId = true;
    return *this;
}

Match& Match::Process(DWORD processId) {
    // Zero doubles as "not asked for", so Process(0) lifts the filter.
    mProcess = processId;
    return *this;
}

Match& Match::Visible(bool visible) {
    mVisible = visible ? 1 : 0;
    return *this;
}

Match& Match::Enabled(bool enabled) {
    mEnabled = enabled ? 1 : 0;
    return *this;
}

bool Match::Matches(const Window& w) const {
    if (!w.Exists()) return false;
    if (mProcess && w.ProcessId() != mProcess) return false;
    if (mHasClass && !EqualNoCase(w.ClassName(), mClass)) return false;
    if (mHasId && w.Id() != mId) return false;
    // Visible(false) demands a hidden window, while -1 skips the test; comparing with 1 turns the
    // stored number back into a bool.
    if (mVisible >= 0 && w.Visible() != (mVisible == 1)) return false;
    if (mEnabled >= 0 && w.Enabled() != (mEnabled == 1)) return false;
    if (mHasText) {
        std::wstring text = w.Text();
        if (mSubstring) {
            // Either comparison is enough: "Save" is not found in "S&ave" as it stands, but is
            // once the marks are gone.
            if (text.find(mText) == std::wstring::npos &&
                WithoutMnemonics(text).find(WithoutMnemonics(mText)) == std::wstring::npos)
                return false;
        } else if (text != mText && WithoutMnemonics(text) != WithoutMnemonics(mText)) {
            return false;
        }
    }
    return true;
}

std::wstring Match::Describe() const {
    std::wstring out;
    auto add = [&out](const std::wstring& part) {
        if (!out.empty()) out += L", ";
        out += part;
    };
    if (mHasClass) add(L"class \"" + mClass + L"\"");
    if (mHasText) add((mSubstring ? L"text containing \"" : L"text \"") + mText + L"\"");
    if (mHasId) add(L"id " + std::to_wstring(mId));
    if (mProcess) add(L"process " + std::to_wstring(mProcess));
    if (mVisible >= 0) add(mVisible ? L"visible" : L"hidden");
    if (mEnabled >= 0) add(mEnabled ? L"enabled" : L"disabled");
    return out.empty() ? L"any window" : out;
}

} // namespace drive
} // namespace kq
