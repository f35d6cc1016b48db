/*
 * Pins down the observable behaviour of the list and map containers, then of the base object and
 * the exception types. The container tests build small collections through Add or Insert and read
 * them back by index, so order, duplicates and capacity are checked through public calls. Two
 * helpers carry much of the checking: one copies the keys into a vector for comparison, the other
 * turns a call's exception into text. Expected capacities and message texts are exact, so a change
 * to the growth arithmetic or to the wording of an error fails here.
 */
#include "core/List.h"
#include "core/Map.h"
#include "tests/TestText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using kq::List;
using kq::Map;
using kq::Str;
using kqtest::U16;

namespace {

// Works for a Map as well as a List, because GetAt on a Map yields the key; values have to be
// checked separately through GetValue.
template <class L>
std::vector<int> Keys(const L& l) {
    std::vector<int> v;
    for (int i = 0; i < l.GetCount(); i++) v.push_back(l.GetAt(i));
    return v;
}

// Runs the call and reduces its outcome to one string. The two bracketed results keep a wrong
// exception type and a missing exception apart from a real message, so a failed comparison shows
// which of them happened.
std::u16string Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const kq::ArgumentException& e) {
        return U16(e.GetText());
    } catch (const kq::Exception&) {
        return u"<other exception>";
    }
    return u"<no exception>";
}

} // namespace

TEST(List, CapacityGrowsAndShrinksByFactor) {
    List<int> l;
    // The numbers fit count * 1.3 cut to an integer, worked out when an element no longer fits:
    // the 4th gives 5.2, so 5; the 6th gives 7.8, so 7; the 15th gives 19.5, so 19. In between,
    // the capacity stays put.
    const int grow[] = {1, 2, 3, 5, 5, 7, 7, 10, 10, 10, 14, 14, 14, 14, 19};
    for (int i = 0; i < 15; i++) {
        l.Add(i);
        EXPECT_EQ(l.GetCapacity(), grow[i]) << "count " << i + 1;
    }
    // Removal follows the same product with the new count, at each step: 14 elements give 18.2, so
    // 18, and 9 give 11.7, so 11.
    const int shrink[] = {18, 16, 15, 14, 13, 11};
    for (int i = 0; i < 6; i++) {
        l.RemoveAt(l.GetCount() - 1);
        EXPECT_EQ(l.GetCapacity(), shrink[i]) << "count " << l.GetCount();
    }
    EXPECT_EQ(Keys(l), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    l.Clear();
    EXPECT_EQ(l.GetCount(), 0);
    EXPECT_EQ(l.GetCapacity(), 0);
}

TEST(List, ConstructorArgumentsFallBackToDefaults) {
    struct Case {
        int minCapacity;
        double growBy;
        int capacityAfterTen;
    };
    // A factor of 0.5 or a minimum of -5 ends at 10, the same as 1.3 does (8 * 1.3 = 10.4). A
    // factor of 2.0 is used as given: capacity goes 2, 6, 14. A minimum of 64 already holds all
    // ten elements.
    const Case cases[] = {{0, 1.0, 10}, {0, 0.5, 10}, {0, 2.0, 14}, {-5, 1.3, 10}, {64, 1.3, 64}};
    for (const Case& c : cases) {
        List<int> l(false, false, false, c.minCapacity, c.growBy);
        for (int i = 0; i < 10; i++) l.Add(i);
        EXPECT_EQ(l.GetCapacity(), c.capacityAfterTen) << c.minCapacity << " " << c.growBy;
    }
    List<int> eight(false, false, false, 8);
    eight.Add(1);
    EXPECT_EQ(eight.GetCapacity(), 8);
}

TEST(List, SortedInsertKeepsEqualKeysInInsertionOrder) {
    // values tell the two equal keys apart
    Map<int, int> asc(true);
    // The value is the position of insertion, so the two 3s carry 2 and 3 and must come out in
    // that order.
    const int keys[] = {5, 1, 3, 3, 9};
    for (int i = 0; i < 5; i++) asc.Add(keys[i], i);
    EXPECT_EQ(Keys(asc), (std::vector<int>{1, 3, 3, 5, 9}));
    EXPECT_EQ(asc.GetValue(1), 2);
    EXPECT_EQ(asc.GetValue(2), 3);

    List<int> desc(true, true);
    for (int k : {5, 1, 3, 3, 9, 0, 7}) desc.Add(k);
    EXPECT_EQ(Keys(desc), (std::vector<int>{9, 7, 5, 3, 3, 1, 0}));
    // In descending order the 3s sit at indexes 3 and 4, and the search must return the first.
    EXPECT_EQ(desc.IndexOf(3), 3);
    EXPECT_EQ(desc.IndexOf(4), -1);

    // keys compare as unsigned: -1 sorts last
    List<int> unsig(true);
    for (int k : {-1, 2, 0}) unsig.Add(k);
    EXPECT_EQ(Keys(unsig), (std::vector<int>{0, 2, -1}));
}

TEST(List, IndexOfFindsFirstOfDuplicates) {
    struct Case {
        std::vector<int> keys;
        int key;
        int expected;
    };
    // The runs of equal keys are placed at the start, middle and end, so a binary search that
    // stops at whichever match it hits first would return a wrong index. The absent keys lie
    // inside, above and below the stored range.
    const Case cases[] = {
        {{3, 3, 3}, 3, 0},
        {{1, 3, 3, 3, 3, 3, 3, 8}, 3, 1},
        {{3, 3, 3, 3, 3, 3, 3, 3, 3}, 3, 0},
        {{1, 2, 4, 4, 4, 4, 7, 9, 9, 9}, 9, 7},
        {{1, 2, 4, 4, 4, 4, 7, 9, 9, 9}, 1, 0},
        {{1, 2, 4, 4, 4, 4, 7, 9, 9, 9}, 5, -1},
        {{1, 2, 4, 4, 4, 4, 7, 9, 9, 9}, 10, -1},
        {{1, 2, 4, 4, 4, 4, 7, 9, 9, 9}, 0, -1},
    };
    for (const Case& c : cases) {
        List<int> l(true);
        for (int k : c.keys) l.Add(k);
        EXPECT_EQ(l.IndexOf(c.key), c.expected) << "key " << c.key << " in " << c.keys.size();
        EXPECT_EQ(l.Contains(c.key), c.expected != -1);
    }
    // with uniqueness every key is found wherever the search meets it
    List<int> unique(true, false, true);
    // The stored keys are 0, 3, ... 99, so key k sits at index k / 3; 99 is at 33.
    for (int k = 0; k < 100; k += 3) unique.Add(k);
    for (int k = 0; k < 100; k++) EXPECT_EQ(unique.IndexOf(k), k % 3 == 0 ? k / 3 : -1) << k;
}

TEST(List, UniquenessAndInsert) {
    List<int> l(false, false, true);
    EXPECT_EQ(l.Add(7), 0);
    EXPECT_EQ(l.Add(8), 1);
    // Adding a key that is already there returns its existing index and leaves the count alone.
    EXPECT_EQ(l.Add(7), 0);
    EXPECT_EQ(l.GetCount(), 2);
    EXPECT_EQ(l.Insert(0, 8), 0) << "Insert ignores uniqueness";
    EXPECT_EQ(Keys(l), (std::vector<int>{8, 7, 8}));
    EXPECT_EQ(l.Insert(3, 1), 3) << "the count appends";
    // Remove takes out just the first match: 8, 7, 8, 1 becomes 7, 8, 1.
    l.Remove(8);
    EXPECT_EQ(Keys(l), (std::vector<int>{7, 8, 1}));
    // An absent key and indexes outside 0 to count - 1 are ignored here, without an exception.
    l.Remove(42);
    l.RemoveAt(-1);
    l.RemoveAt(3);
    EXPECT_EQ(Keys(l), (std::vector<int>{7, 8, 1}));

    Map<int, int> m(false, false, true);
    m.Add(1, 1);
    // On a unique map, Add with an existing key replaces the value and returns the old index.
    EXPECT_EQ(m.Add(1, 2), 0);
    EXPECT_EQ(m.GetCount(), 1);
    EXPECT_EQ(m.Get(1), 2);
}

TEST(List, ErrorMessages) {
    List<int> l;
    l.Add(1);
    List<int> sorted(true);
    Map<int, int> m;
    m.Add(1, 1);
    struct Case {
        std::function<void()> call;
        const char16_t* message;
    };
    // The calls capture the containers by reference and share them, so a call that changed one
    // before throwing would upset later cases. Index 2 is the first bad one for Insert, as index 1
    // equals the count and would append.
    const Case cases[] = {
        {[&] { l.GetAt(1); }, u"List::GetAt(int index), ERROR for out of Capacity."},
        {[&] { l.GetAt(-1); }, u"List::GetAt(int index), ERROR for out of Capacity."},
        {[&] { l.Insert(2, 5); }, u"List::_Ins(int index, Assoc *mBufNew), ERROR for out of Capacity."},
        {[&] { l.Insert(-1, 5); }, u"List::_Ins(int index, Assoc *mBufNew), ERROR for out of Capacity."},
        {[&] { sorted.Insert(0, 5); }, u"List::Insert(int index, const _KTy &key), ERROR for insert while is Sorted."},
        {[&] { m.Get(2); }, u"Map::Get(const _KTy &key), ERROR for out of Capacity."},
        {[&] { m.GetKey(1); }, u"Map::GetKey(int index), ERROR for out of Capacity."},
        {[&] { m.GetValue(1); }, u"Map::GetValue(int index), ERROR for out of Capacity."},
        {[&] { m.SetValue(1, 0); }, u"Map::SetValue(int index, const _Ty &val), ERROR for out of Capacity."},
    };
    for (const Case& c : cases) EXPECT_EQ(Message(c.call), c.message);
    EXPECT_EQ(Keys(l), (std::vector<int>{1})) << "nothing changes before a throw";
    EXPECT_EQ(sorted.GetCount(), 0);
}

TEST(List, TextKeysWithAndWithoutCase) {
    List<Str> exact(true, false, true);
    exact.Add(Str(u"Main"));
    exact.Add(Str(u"MAIN"));
    EXPECT_EQ(exact.GetCount(), 2);
    EXPECT_EQ(U16(exact.GetAt(0)), u"MAIN") << "capitals sort first";

    List<Str> folded(true, false, true);
    // Set before the first Add, so that all keys are ordered and matched under the same
    // comparison.
    folded.mIgnoreCase = true;
    folded.Add(Str(u"Main"));
    EXPECT_EQ(folded.Add(Str(u"MAIN")), 0);
    EXPECT_EQ(folded.GetCount(), 1);
    EXPECT_TRUE(folded.Contains(Str(u"main")));

    Map<Str, Str> a(false, false, true), b(false, false, true);
    // The flag covers values too: "Value" and "VALUE" count as equal below.
    a.mIgnoreCase = b.mIgnoreCase = true;
    a.Add(Str(u"k"), Str(u"Value"));
    b.Add(Str(u"K"), Str(u"VALUE"));
    EXPECT_TRUE(a.Equals(b));
    b.SetValue(0, Str(u"other"));
    EXPECT_FALSE(a.Equals(b));
    EXPECT_TRUE(a.Equals(a));
}

TEST(List, MapsCompareKeysAndValues) {
    Map<Str, int> a, b;
    for (Map<Str, int>* m : {&a, &b}) {
        m->Add(Str(u"x"), 1);
        m->Add(Str(u"y"), 2);
    }
    EXPECT_TRUE(a.Equals(b));
    b.SetValue(1, 3);
    EXPECT_FALSE(a.Equals(b)) << "same keys, one different value";
    List<int> l1, l2;
    l1.Add(1);
    EXPECT_FALSE(l1.Equals(l2));
    l2.Add(1);
    EXPECT_TRUE(l1.Equals(l2));
}

TEST(List, PointerElementsAreNotOwned) {
    struct Counted {
        int* deaths;
        ~Counted() { ++*deaths; }
    };
    int deaths = 0;
    // Both objects outlive the inner block, so any death counted by its end could come only from a
    // container deleting what it points to, either in RemoveAt or on destruction.
    Counted one{&deaths}, two{&deaths};
    {
        Map<Counted*, Counted*> m(true, false, true);
        m.Add(&one, &two);
        m.Add(&two, &one);
        EXPECT_EQ(m.Get(&two), &one);
        m.RemoveAt(0);
        List<Counted*> l;
        l.Add(&one);
    }
    EXPECT_EQ(deaths, 0);
}

TEST(Object, ToStringNamesTypeAndAddress) {
    kq::Object o;
    Str expected(kq::kCodePageUtf16, 0);
    // The address is expected as a decimal number, not in hexadecimal.
    expected.Format(u"kq::Object@%lld", static_cast<long long>(reinterpret_cast<intptr_t>(&o)));
    EXPECT_EQ(U16(o.ToString()), U16(expected));
    EXPECT_FALSE(o.IsDisposed());
    // Copied before Dispose, this one must stay undisposed: the flag is copied, not shared.
    kq::Object copy(o);
    o.Dispose();
    EXPECT_TRUE(o.IsDisposed());
    kq::Object copy2(o);
    EXPECT_FALSE(copy.IsDisposed());
    EXPECT_TRUE(copy2.IsDisposed()) << "a copy takes the disposed flag";
    EXPECT_TRUE(o.Equals(o));
    EXPECT_FALSE(o.Equals(copy));
}

TEST(Exception, MessagesAreFormattedOnce) {
    kq::UserException e(u"Control::CreateHandle, error %d in %s.", 5, u"kqForm");
    EXPECT_EQ(U16(e.GetText()), u"Control::CreateHandle, error 5 in kqForm.");
    kq::Exception copy(e);
    EXPECT_EQ(U16(copy.GetText()), U16(e.GetText()));
    EXPECT_EQ(U16(copy.GetTypeName()), u"kq::Object");
    EXPECT_EQ(kq::Exception(u"").GetText().GetLength(), 0);
    // The cast gives the null a character pointer type; a null format yields empty text.
    EXPECT_EQ(kq::Exception(static_cast<const kq::wchar*>(nullptr)).GetText().GetLength(), 0);
    // an absurdly long message is dropped rather than kept
    EXPECT_EQ(kq::Exception(u"%1100000d", 1).GetText().GetLength(), 0);
    // The number is padded to 1000 characters and kept whole, so the cut-off lies somewhere above
    // this length and at or below 1100000.
    EXPECT_EQ(kq::Exception(u"%1000d", 1).GetText().GetLength(), 1000);
    try {
        // Caught through the base class by reference, the exception must still carry its own text.
        throw kq::OutOfMemoryException(u"List::_Alloc(int len), ERROR for realloc memory.");
    } catch (const kq::Exception& caught) {
        EXPECT_EQ(U16(caught.GetText()), u"List::_Alloc(int len), ERROR for realloc memory.");
    }
}
