#ifndef KQ_WIN_EVENTHANDLER_H
#define KQ_WIN_EVENTHANDLER_H

#include <cstring>
#include <vector>

#include "core/Object.h"

namespace kq {
namespace win {

// A multicast event: an ordered list of (target, method) pairs. Every pair is
// called in the order it was added; a pair added twice is called twice. There
// is no removal of single pairs.
//
//   button.Click.Add(EventHandler(this, &MainPage::OnButtonClick));
//   void MainPage::OnButtonClick(Object* sender, WinMessage* msg);
class EventHandler : public Object {
public:
    EventHandler() {}
    template <class T, class A>
    EventHandler(T* target, void (T::*method)(Object* sender, A* arg)) {
        if (target && method) AddPair(target, method);
    }
    EventHandler(const EventHandler& other) : Object(other), mPairs(other.mPairs), mEverAdded(other.mEverAdded) {}
    EventHandler& operator=(const EventHandler& other) {
        mPairs = other.mPairs;
        mEverAdded = other.mEverAdded;
        return *this;
    }
    ~EventHandler() override {}

    // Appends all pairs of the other handler, in their order.
    void Add(const EventHandler& other);
    // Calls every pair with (sender, argument); returns how many were called.
    int Invoke(Object* sender, void* arg);
    bool IsEmpty() const { return !mEverAdded; }
    int GetCount() const { return static_cast<int>(mPairs.size()); }

private:
    // A member function pointer of any class is kept as raw bytes with a typed
    // trampoline that knows how to call it back.
    struct Pair {
        void* target;
        unsigned char method[16];
        void (*call)(void* target, const unsigned char* method, Object* sender, void* arg);
    };

    template <class T, class A>
    static void Call(void* target, const unsigned char* bytes, Object* sender, void* arg) {
        void (T::*m)(Object*, A*);
        std::memcpy(&m, bytes, sizeof(m));
        (static_cast<T*>(target)->*m)(sender, static_cast<A*>(arg));
    }

    template <class T, class A>
    void AddPair(T* target, void (T::*method)(Object*, A*)) {
        static_assert(sizeof(method) <= sizeof(Pair::method), "member pointer too large");
        Pair p;
        std::memset(&p, 0, sizeof(p));
        p.target = target;
        std::memcpy(p.method, &method, sizeof(method));
        p.call = &Call<T, A>;
        mPairs.push_back(p);
        mEverAdded = true;
    }

    std::vector<Pair> mPairs;
    bool mEverAdded = false;
};

} // namespace win
} // namespace kq

#endif
