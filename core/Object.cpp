#include "core/Object.h"

#include "core/Str.h"

#include <cstdint>

namespace kq {

Object::Object() : mIsDisposed(false) {}

// A copy takes over the disposed flag of the object copied.
Object::Object(const Object& other) : mIsDisposed(other.mIsDisposed) {}

Object& Object::operator=(const Object& other) {
    mIsDisposed = other.mIsDisposed;
    return *this;
}

Object::~Object() { mIsDisposed = true; }

// The type name, "@" and the address as a signed decimal number.
Str Object::ToString() const {
    Str s(kCodePageUtf16, 0);
    s.Format(u"%s@%lld", GetTypeName(), static_cast<long long>(reinterpret_cast<intptr_t>(this)));
    return s;
}

// Identity: an object equals only itself.
bool Object::Equals(const Object& other) const { return this == &other; }

// Marks the object as disposed; subclasses that hold system resources release them here.
void Object::Dispose() { mIsDisposed = true; }

// True after Dispose or destruction.
bool Object::IsDisposed() const { return mIsDisposed; }

// Name of the dynamic type, "kq::Object" for plain objects.
Str Object::GetTypeName() const { return Str(kCodePageUtf16, u"kq::Object"); }

} // namespace kq
