#include "win/EventHandler.h"

namespace kq {
namespace win {

void EventHandler::Add(const EventHandler& other) {
    if (&other == this) {
        std::vector<Pair> copy(mPairs);
        mPairs.insert(mPairs.end(), copy.begin(), copy.end());
    } else {
        mPairs.insert(mPairs.end(), other.mPairs.begin(), other.mPairs.end());
    }
    if (other.mEverAdded) mEverAdded = true;
}

int EventHandler::Invoke(Object* sender, void* arg) {
    // A handler may add further pairs while it runs; only the pairs present at
    // the start of the call are called, by index, so growth cannot invalidate
    // the walk.
    size_t n = mPairs.size();
    for (size_t i = 0; i < n && i < mPairs.size(); ++i) {
        Pair p = mPairs[i];
        p.call(p.target, p.method, sender, arg);
    }
    return static_cast<int>(n);
}

} // namespace win
} // namespace kq
