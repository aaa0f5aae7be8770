// Every platform header compiles on its own and together.
#include "windows.h"
#include "icm.h"
#include "winspool.h"
#include "winplat_test.h"

#include <gtest/gtest.h>

TEST(HeadersTest, RecordsHaveWindowsSizes) {
    EXPECT_EQ(sizeof(DEVMODEW), 220u);
    EXPECT_EQ(sizeof(BITMAPINFOHEADER), 40u);
    EXPECT_EQ(sizeof(OSVERSIONINFOEXW), 284u);
    EXPECT_EQ(sizeof(SYSTEMTIME), 16u);
    EXPECT_EQ(sizeof(LOGCOLORSPACEW), 588u);
}
