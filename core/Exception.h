#ifndef KQ_CORE_EXCEPTION_H
#define KQ_CORE_EXCEPTION_H

#include "core/Object.h"
#include "core/Str.h"

namespace kq {

// Framework failures, thrown by value and caught by reference to Exception.
// The message is a wide text formatted at construction with the framework's
// printf-style formatter (the same one as Str::Format).
class Exception : public Object {
public:
    Exception();
    template <class... A>
    explicit Exception(const wchar* format, const A&... args) : mMessage(kCodePageUtf16, 0) {
        const FormatArg list[sizeof...(A) + 1] = {FormatArg(args)..., FormatArg()};
        SetMessage(format, list, static_cast<int>(sizeof...(A)));
    }
    Exception(const Exception& other);
    Exception& operator=(const Exception& other);
    ~Exception() override;

    // The formatted message (wide, possibly empty).
    const Str& GetText() const { return mMessage; }
    const wchar* GetTextW() const;

protected:
    void SetMessage(const wchar* format, const FormatArg* args, int count);

    Str mMessage;
};

// A bad index or key, or an insert into a sorted list.
class ArgumentException : public Exception {
public:
    template <class... A>
    explicit ArgumentException(const wchar* format, const A&... args) : Exception(format, args...) {}
};

// A failed allocation inside the containers or the string.
class OutOfMemoryException : public Exception {
public:
    template <class... A>
    explicit OutOfMemoryException(const wchar* format, const A&... args) : Exception(format, args...) {}
};

// Failures of the application object, window creation and platform calls.
class UserException : public Exception {
public:
    template <class... A>
    explicit UserException(const wchar* format, const A&... args) : Exception(format, args...) {}
};

} // namespace kq

#endif
