#ifndef KQ_CORE_OBJECT_H
#define KQ_CORE_OBJECT_H

namespace kq {

class Str;

// Root of the framework's classes. The order of the virtual operations is
// fixed: every subclass keeps these six first and appends its own after them.
class Object {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    virtual Str ToString() const;
    virtual bool Equals(const Object& other) const;
    virtual void Dispose();
    virtual bool IsDisposed() const;
    virtual Str GetTypeName() const;

protected:
    bool mIsDisposed;
};

} // namespace kq

#endif
