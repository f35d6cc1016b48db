/*
 * Checks the code unit's size and each build's default code page.
 */
#include "core/Types.h"

#include <gtest/gtest.h>

TEST(Types, CodeUnitIsSixteenBits) {
    EXPECT_EQ(sizeof(kq::wchar), 2u);
#ifdef KQ_NARROW_BUILD
    EXPECT_EQ(kq::kDefaultCodePage, 0);
#else
    EXPECT_EQ(kq::kDefaultCodePage, 1200);
#endif
}
