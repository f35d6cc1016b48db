/*
 * Checks that an event handler calls its target and method pairs in the order they were added and
 * returns how many it called. Recorder turns each call into a number, so one vector comparison
 * covers the order, the count and the argument passed on.
 */
#include "win/EventHandler.h"

#include <gtest/gtest.h>

#include <vector>

using kq::Object;
using kq::win::EventHandler;

namespace {

struct Recorder : Object {
    std::vector<int> calls;
    // An argument of 10 records 11 here and 12 in Second; a null argument records 1 and 2.
    void First(Object*, int* arg) { calls.push_back(1 + (arg ? *arg : 0)); }
    void Second(Object*, int* arg) { calls.push_back(2 + (arg ? *arg : 0)); }
};

} // namespace

TEST(EventHandler, CallsEveryPairInOrderAndDuplicatesTwice) {
    Recorder r;
    EventHandler ev;
    EXPECT_TRUE(ev.IsEmpty());
    ev.Add(EventHandler(&r, &Recorder::First));
    ev.Add(EventHandler(&r, &Recorder::Second));
    ev.Add(EventHandler(&r, &Recorder::First));
    EXPECT_FALSE(ev.IsEmpty());
    int arg = 10;
    EXPECT_EQ(ev.Invoke(nullptr, &arg), 3);
    EXPECT_EQ(r.calls, (std::vector<int>{11, 12, 11}));
}

TEST(EventHandler, AddingAnotherHandlerAppendsItsPairsInTheirOrder) {
    Recorder r;
    EventHandler other(&r, &Recorder::Second);
    other.Add(EventHandler(&r, &Recorder::First));
    EventHandler ev(&r, &Recorder::First);
    ev.Add(other);
    ev.Invoke(nullptr, nullptr);
    EXPECT_EQ(r.calls, (std::vector<int>{1, 2, 1}));
}

TEST(EventHandler, NullTargetAddsNothing) {
    // The cast gives the null pointer the type that goes with the Recorder method.
    EventHandler ev(static_cast<Recorder*>(nullptr), &Recorder::First);
    EXPECT_TRUE(ev.IsEmpty());
    EXPECT_EQ(ev.Invoke(nullptr, nullptr), 0);
}
