#ifndef KQ_CORE_LIST_H
#define KQ_CORE_LIST_H

#include "core/Exception.h"
#include "core/KeyTraits.h"
#include "core/Object.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kq {

// An ordered sequence of keys, each in its own heap record, with an optional
// sorted order (a new key goes after the keys equal to it), an optional
// uniqueness rule and case-insensitive text keys. The pointer array grows and
// shrinks by mGrowBy (see _Alloc). The list owns its records and the key
// copies in them, never what pointer keys point to. Not copyable as a whole:
// walk one list and Add to the other.
template <class _KTy>
class List : public Object {
public:
    struct Assoc {
        explicit Assoc(const _KTy& k) : key(k) {}
        _KTy key;
    };

    List() { Init(false, false, false, 0, 1.3); }
    explicit List(bool isSorted, bool isDesc = false, bool isUnique = false, int minCapacity = 0,
                  double growBy = 1.3) {
        Init(isSorted, isDesc, isUnique, minCapacity, growBy);
    }
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List() override { Clear(); }

    int GetCount() const { return mCount; }
    int GetCapacity() const { return mCapacity; }
    _KTy& GetAt(int index);
    const _KTy& GetAt(int index) const;
    int IndexOf(const _KTy& key) const;
    bool Contains(const _KTy& key) const { return IndexOf(key) != -1; }
    int Add(const _KTy& key);
    int Insert(int index, const _KTy& key);
    void Remove(const _KTy& key);
    void RemoveAt(int index);
    void Clear();
    using Object::Equals;
    bool Equals(const List& other) const;

    bool mIsSorted;
    bool mIsDesc;
    bool mIsUnique;

protected:
    typedef KeyTraits<_KTy> Traits;

    Assoc* _NewAssoc(const _KTy& key);
    int _Ins(int index, Assoc* mBufNew);
    void _Alloc(int len);
    // Called with each record just before it is freed.
    virtual void _Release(Assoc*) {}
    // Frees one record; a map frees its larger records.
    virtual void _Delete(Assoc* a) { delete a; }
    int CompareKeys(const _KTy& a, const _KTy& b) const { return Traits::Compare(a, b, mIgnoreCase); }
    int InsertRecord(int index, Assoc* record);

    Assoc** mBuf;
    int mCount;
    int mCapacity;
    int mMinCapacity;
    double mGrowBy;

public:
    bool mIgnoreCase;

private:
    void Init(bool isSorted, bool isDesc, bool isUnique, int minCapacity, double growBy) {
        mIsSorted = isSorted;
        mIsDesc = isDesc;
        mIsUnique = isUnique;
        mBuf = nullptr;
        mCount = 0;
        mCapacity = 0;
        mMinCapacity = minCapacity > 0 ? minCapacity : 0;
        mGrowBy = growBy > 1.0 ? growBy : 1.3;
        mIgnoreCase = false;
    }
};

// The key at the index; outside 0..count-1 throws ArgumentException.
template <class _KTy>
_KTy& List<_KTy>::GetAt(int index) {
    if (index < 0 || index >= mCount)
        throw ArgumentException(u"List::GetAt(int index), ERROR for out of Capacity.");
    return mBuf[index]->key;
}

template <class _KTy>
const _KTy& List<_KTy>::GetAt(int index) const {
    return const_cast<List*>(this)->GetAt(index);
}

// Position of an equal key or -1. Unsorted and short lists are searched from
// the front; sorted ones by binary search, which gives the lowest of several
// equal keys unless the list is unique.
template <class _KTy>
int List<_KTy>::IndexOf(const _KTy& key) const {
    if (!mIsSorted || mCount <= 3) {
        for (int i = 0; i < mCount; i++)
            if (CompareKeys(mBuf[i]->key, key) == 0) return i;
        return -1;
    }
    int lo = 0, hi = mCount - 1, mid = hi / 2, found = -1;
    while (hi != lo) {
        int c = CompareKeys(key, mBuf[mid]->key);
        if (mIsDesc) c = -c;
        if (c > 0) {
            lo = mid + 1;
            mid = (hi + lo) / 2;
            continue;
        }
        if (c == 0) {
            if (mIsUnique) return mid;
            found = mid;
        }
        hi = (mid > 0 && mid > lo) ? mid - 1 : mid;
        mid = (lo + hi) / 2;
    }
    return CompareKeys(mBuf[mid]->key, key) == 0 ? mid : found;
}

// Appends the key (a sorted list places it in order); a unique list that
// already holds it returns the existing position instead.
template <class _KTy>
int List<_KTy>::Add(const _KTy& key) {
    if (mIsUnique) {
        int at = IndexOf(key);
        if (at != -1) return at;
    }
    return InsertRecord(mCount, _NewAssoc(key));
}

// Puts the key before the element at the index (count appends), without the
// uniqueness rule; a sorted list refuses.
template <class _KTy>
int List<_KTy>::Insert(int index, const _KTy& key) {
    if (mIsSorted)
        throw ArgumentException(u"List::Insert(int index, const _KTy &key), ERROR for insert while is Sorted.");
    return InsertRecord(index, _NewAssoc(key));
}

// Removes the first equal key, if any.
template <class _KTy>
void List<_KTy>::Remove(const _KTy& key) {
    int at = IndexOf(key);
    if (at != -1) RemoveAt(at);
}

// Removes the element at the index; an index outside the list is ignored.
template <class _KTy>
void List<_KTy>::RemoveAt(int index) {
    if (index < 0 || index >= mCount) return;
    Assoc* a = mBuf[index];
    _Release(a);
    _Delete(a);
    if (index < mCount - 1)
        std::memmove(mBuf + index, mBuf + index + 1, sizeof(Assoc*) * static_cast<size_t>(mCount - 1 - index));
    _Alloc(mCount - 1);
}

// Frees every record and the storage.
template <class _KTy>
void List<_KTy>::Clear() {
    for (int i = 0; i < mCount; i++) {
        _Release(mBuf[i]);
        _Delete(mBuf[i]);
    }
    std::free(mBuf);
    mBuf = nullptr;
    mCount = 0;
    mCapacity = 0;
}

// Same storage, or the same keys at the same positions.
template <class _KTy>
bool List<_KTy>::Equals(const List& other) const {
    if (mBuf == other.mBuf) return true;
    if (mCount != other.mCount) return false;
    for (int i = 0; i < mCount; i++)
        if (CompareKeys(mBuf[i]->key, other.mBuf[i]->key) != 0) return false;
    return true;
}

// A new record holding a copy of the key.
template <class _KTy>
typename List<_KTy>::Assoc* List<_KTy>::_NewAssoc(const _KTy& key) {
    Assoc* a = new (std::nothrow) Assoc(key);
    if (!a) throw OutOfMemoryException(u"List::_NewAssoc(const _KTy &key), ERROR for new Assoc[1].");
    return a;
}

// _Ins that frees the record when it cannot be stored.
template <class _KTy>
int List<_KTy>::InsertRecord(int index, Assoc* record) {
    try {
        return _Ins(index, record);
    } catch (...) {
        _Delete(record);
        throw;
    }
}

// Stores the record at the index (count appends) or, in a sorted list, after
// the last key not greater than it (not less, when descending).
template <class _KTy>
int List<_KTy>::_Ins(int index, Assoc* mBufNew) {
    if (index < 0 || index > mCount)
        throw ArgumentException(u"List::_Ins(int index, Assoc *mBufNew), ERROR for out of Capacity.");
    if (mIsSorted) {
        int lo = 0, hi = mCount, mid = mCount / 2;
        while (lo != hi) {
            const _KTy& el = mBuf[mid]->key;
            bool notLess = mIsDesc ? !(CompareKeys(el, mBufNew->key) < 0) : !(CompareKeys(mBufNew->key, el) < 0);
            if (notLess) {
                int next = (hi + mid) / 2;
                lo = mid + 1;
                mid = next;
            } else {
                int next = (mid + lo) / 2;
                hi = mid;
                mid = next;
            }
        }
        index = lo;
    }
    _Alloc(mCount + 1);
    if (index < mCount - 1)
        std::memmove(mBuf + index + 1, mBuf + index, sizeof(Assoc*) * static_cast<size_t>(mCount - 1 - index));
    mBuf[index] = mBufNew;
    return index;
}

// Sets the count to len and fits the pointer array to trunc(len * mGrowBy)
// (at least mMinCapacity) whenever the count outgrows the capacity or the
// capacity exceeds that size: growth is amortised, and a shrinking list does
// not keep dead slots.
template <class _KTy>
void List<_KTy>::_Alloc(int len) {
    int n = len < 0 ? 0 : len;
    double t = static_cast<double>(n) * mGrowBy;
    int target = t >= 2147483646.0 ? 2147483646 : static_cast<int>(t);
    if (target < mMinCapacity) target = mMinCapacity;
    if (target < n) target = n;
    if (!(n <= mCapacity && mCapacity <= target)) {
        void* grown = nullptr;
        if (static_cast<unsigned long long>(target) + 1 <= SIZE_MAX / sizeof(Assoc*))
            grown = std::realloc(mBuf, sizeof(Assoc*) * (static_cast<size_t>(target) + 1));
        if (!grown) throw OutOfMemoryException(u"List::_Alloc(int len), ERROR for realloc memory.");
        mBuf = static_cast<Assoc**>(grown);
        mCapacity = target;
    }
    mCount = n;
}

} // namespace kq

#endif
