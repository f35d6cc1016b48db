#include "core/Exception.h"

namespace kq {

namespace {
// Messages longer than this are dropped rather than kept half-way.
const size_t kMaxMessageLength = 1024000;
} // namespace

// An exception without a message.
Exception::Exception() : mMessage(kCodePageUtf16, 0) {}

// Copies the message verbatim.
Exception::Exception(const Exception& other) : Object(other), mMessage(other.mMessage) {}

Exception& Exception::operator=(const Exception& other) {
    Object::operator=(other);
    mMessage = other.mMessage;
    return *this;
}

Exception::~Exception() {}

// The message as a terminated wide text ("" when empty).
const wchar* Exception::GetTextW() const {
    const wchar* w = mMessage.GetWide();
    return w ? w : u"";
}

// Formats the message; an absent or empty format, or a result too long to be
// useful, gives an empty message.
void Exception::SetMessage(const wchar* format, const FormatArg* args, int count) {
    mMessage.Assign(u"");
    if (!format || !*format) return;
    std::u16string out;
    fmt::FormatWide(out, format, args, count, kMaxMessageLength);
    if (out.size() > kMaxMessageLength) return;
    mMessage.Assign(out.c_str(), 0, static_cast<int>(out.size()));
}

} // namespace kq
