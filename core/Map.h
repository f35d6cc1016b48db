#ifndef KQ_CORE_MAP_H
#define KQ_CORE_MAP_H

#include "core/List.h"

namespace kq {

// A List whose records carry a value with each key. Ordering, uniqueness,
// case-insensitivity and growth work on the keys; elements are equal when
// their keys and values are. Pointer values are never owned.
template <class _KTy, class _Ty>
class Map : public List<_KTy> {
    typedef List<_KTy> Base;
    typedef typename Base::Assoc Assoc;

public:
    struct MapAssoc : Assoc {
        MapAssoc(const _KTy& k, const _Ty& v) : Assoc(k), value(v) {}
        _Ty value;
    };

    Map() {}
    explicit Map(bool isSorted, bool isDesc = false, bool isUnique = false, int minCapacity = 0,
                 double growBy = 1.3)
        : Base(isSorted, isDesc, isUnique, minCapacity, growBy) {}
    // Records are freed here, while they are still known to be MapAssocs.
    ~Map() override { this->Clear(); }

    int Add(const _KTy& key, const _Ty& value);
    int Insert(int index, const _KTy& key, const _Ty& value);
    _Ty& Get(const _KTy& key);
    const _Ty& Get(const _KTy& key) const;
    bool ContainsKey(const _KTy& key) const { return this->IndexOf(key) != -1; }
    _KTy& GetKey(int index);
    const _KTy& GetKey(int index) const;
    _Ty& GetValue(int index);
    const _Ty& GetValue(int index) const;
    void SetValue(int index, const _Ty& val);
    using Object::Equals;
    bool Equals(const Map& other) const;

protected:
    MapAssoc* _NewAssoc(const _KTy& key, const _Ty& value);
    void _Delete(Assoc* a) override { delete static_cast<MapAssoc*>(a); }
    MapAssoc* At(int index) const { return static_cast<MapAssoc*>(this->mBuf[index]); }
};

// Adds the pair; a unique map that holds the key already replaces its value
// and returns its position.
template <class _KTy, class _Ty>
int Map<_KTy, _Ty>::Add(const _KTy& key, const _Ty& value) {
    if (this->mIsUnique) {
        int at = this->IndexOf(key);
        if (at != -1) {
            SetValue(at, value);
            return at;
        }
    }
    return this->InsertRecord(this->mCount, _NewAssoc(key, value));
}

// Puts the pair before the element at the index, as List::Insert.
template <class _KTy, class _Ty>
int Map<_KTy, _Ty>::Insert(int index, const _KTy& key, const _Ty& value) {
    if (this->mIsSorted)
        throw ArgumentException(u"List::Insert(int index, const _KTy &key), ERROR for insert while is Sorted.");
    return this->InsertRecord(index, _NewAssoc(key, value));
}

// The value of the key; an absent key throws ArgumentException.
template <class _KTy, class _Ty>
_Ty& Map<_KTy, _Ty>::Get(const _KTy& key) {
    int at = this->IndexOf(key);
    if (at == -1) throw ArgumentException(u"Map::Get(const _KTy &key), ERROR for out of Capacity.");
    return At(at)->value;
}

template <class _KTy, class _Ty>
const _Ty& Map<_KTy, _Ty>::Get(const _KTy& key) const {
    return const_cast<Map*>(this)->Get(key);
}

// The key at the index; outside 0..count-1 throws ArgumentException.
template <class _KTy, class _Ty>
_KTy& Map<_KTy, _Ty>::GetKey(int index) {
    if (index < 0 || index >= this->mCount)
        throw ArgumentException(u"Map::GetKey(int index), ERROR for out of Capacity.");
    return At(index)->key;
}

template <class _KTy, class _Ty>
const _KTy& Map<_KTy, _Ty>::GetKey(int index) const {
    return const_cast<Map*>(this)->GetKey(index);
}

// The value at the index; outside 0..count-1 throws ArgumentException.
template <class _KTy, class _Ty>
_Ty& Map<_KTy, _Ty>::GetValue(int index) {
    if (index < 0 || index >= this->mCount)
        throw ArgumentException(u"Map::GetValue(int index), ERROR for out of Capacity.");
    return At(index)->value;
}

template <class _KTy, class _Ty>
const _Ty& Map<_KTy, _Ty>::GetValue(int index) const {
    return const_cast<Map*>(this)->GetValue(index);
}

// Replaces the value at the index; outside 0..count-1 throws ArgumentException.
template <class _KTy, class _Ty>
void Map<_KTy, _Ty>::SetValue(int index, const _Ty& val) {
    if (index < 0 || index >= this->mCount)
        throw ArgumentException(u"Map::SetValue(int index, const _Ty &val), ERROR for out of Capacity.");
    At(index)->value = val;
}

// Same storage, or equal keys and values at the same positions.
template <class _KTy, class _Ty>
bool Map<_KTy, _Ty>::Equals(const Map& other) const {
    if (this->mBuf == other.mBuf) return true;
    if (this->mCount != other.mCount) return false;
    for (int i = 0; i < this->mCount; i++) {
        if (this->CompareKeys(At(i)->key, other.At(i)->key) != 0) return false;
        if (!KeyTraits<_Ty>::Same(At(i)->value, other.At(i)->value, this->mIgnoreCase)) return false;
    }
    return true;
}

// A new record holding copies of the key and the value.
template <class _KTy, class _Ty>
typename Map<_KTy, _Ty>::MapAssoc* Map<_KTy, _Ty>::_NewAssoc(const _KTy& key, const _Ty& value) {
    MapAssoc* a = new (std::nothrow) MapAssoc(key, value);
    if (!a) throw OutOfMemoryException(u"Map::_NewAssoc(const _KTy &key), ERROR for new MapAssoc[1].");
    return a;
}

} // namespace kq

#endif
