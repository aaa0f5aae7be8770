/*
 * Fixes how CountListItems and GetListItem read comma lists, in which empty items count and keep
 * their index.
 */
#include <gtest/gtest.h>

#include <string>

#include "utils.h"

namespace {

// The empty list is the exception to the rule, with 0 items.
TEST(CommaListTest, CountsCommasPlusOne) {
    struct Case {
        const char16_t* list;
        int items;
    } cases[] = {
        {u"", 0}, {u"a", 1}, {u"a,,b", 3}, {u",", 2}, {u"setup.exe,fonts.exe", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(CountListItems(c.list), c.items);
}

// An index outside the list, negative ones included, gives the same empty string as an empty item.
TEST(CommaListTest, ItemByIndexWithoutCommas) {
    struct Case {
        const char16_t* list;
        int index;
        std::u16string item;
    } cases[] = {
        {u"a,,b", 0, u"a"},      {u"a,,b", 1, u""}, {u"a,,b", 2, u"b"},
        {u"a,,b", 3, u""},  // past the last item
        {u"one,two", 1, u"two"}, {u"", 0, u""},     {u",x", 0, u""},
        {u"x,", 1, u""},         {u"a,b", -1, u""},
    };
    for (const auto& c : cases) {
        WCHAR buf[16];
        std::fill(std::begin(buf), std::end(buf), 0xAAAA);
        EXPECT_EQ(GetListItem(c.list, c.index, buf), buf);
        EXPECT_EQ(std::u16string(buf), c.item) << c.index;
    }
}

}  // namespace
