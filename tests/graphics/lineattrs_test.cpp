// Line attributes of pens: widths, joins, ends and style arrays.
#include <gtest/gtest.h>

#include <vector>

#include "winddi.h"
#include "winplat_test.h"

namespace {

// Checks how a pen's style bits, width and user style array become a LINEATTRS. Each test goes
// through Of, which hands over a LINEATTRS and room for 16 style entries. Results for cosmetic
// pens are read as integers through .l, those for geometric pens as floats through .e.
struct Attrs {
    LINEATTRS la{};
    FLOAT_LONG styles[16]{};
};

// The miter limit is fixed at 10, the value the geometric test expects back.
bool Of(DWORD style, DWORD width, Attrs* a, const std::vector<DWORD>& user = {}) {
    return winplat::LineAttrsOfPen(style, width, user, 10.0f, &a->la, a->styles);
}

TEST(LineAttrs, CosmeticStandardStylesInStyleSteps) {
    struct Case {
        DWORD style;
        std::vector<LONG> steps;
    } cases[] = {
        {PS_SOLID, {}},   {PS_INSIDEFRAME, {}},       {PS_DASH, {6, 2}},
        {PS_DOT, {1, 1}}, {PS_DASHDOT, {3, 2, 1, 2}}, {PS_DASHDOTDOT, {3, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        Attrs a;
        ASSERT_TRUE(Of(PS_COSMETIC | c.style, 1, &a)) << c.style;
        EXPECT_EQ(a.la.fl, c.steps.empty() ? 0u : ULONG(LA_STYLED)) << c.style;
        EXPECT_EQ(a.la.elWidth.l, 1);
        EXPECT_EQ(a.la.iJoin, ULONG(JOIN_ROUND));
        EXPECT_EQ(a.la.iEndCap, ULONG(ENDCAP_ROUND));
        EXPECT_EQ(a.la.elStyleState.l, 0);
        ASSERT_EQ(a.la.cstyle, c.steps.size());
        // A solid line has no style array at all, so both the count and the pointer must say so.
        EXPECT_EQ(a.la.pstyle == nullptr, c.steps.empty());
        for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_EQ(a.la.pstyle[i].l, c.steps[i]);
    }
}

TEST(LineAttrs, GeometricPensKeepWidthJoinAndEnd) {
    struct Case {
        DWORD bits;
        ULONG join, end;
    } cases[] = {
        {PS_JOIN_ROUND | PS_ENDCAP_ROUND, JOIN_ROUND, ENDCAP_ROUND},
        {PS_JOIN_BEVEL | PS_ENDCAP_SQUARE, JOIN_BEVEL, ENDCAP_SQUARE},
        {PS_JOIN_MITER | PS_ENDCAP_FLAT, JOIN_MITER, ENDCAP_BUTT},
    };
    for (const Case& c : cases) {
        Attrs a;
        ASSERT_TRUE(Of(PS_GEOMETRIC | PS_DASH | c.bits, 5, &a));
        EXPECT_EQ(a.la.fl, ULONG(LA_GEOMETRIC | LA_STYLED));
        EXPECT_EQ(a.la.elWidth.e, 5.0f);
        EXPECT_EQ(a.la.eMiterLimit, 10.0f);
        EXPECT_EQ(a.la.iJoin, c.join);
        EXPECT_EQ(a.la.iEndCap, c.end);
        ASSERT_EQ(a.la.cstyle, 2u);
        // PS_DASH is 6 and 2 steps, as in the cosmetic table; at width 5 that makes 30 and 10.
        EXPECT_EQ(a.la.pstyle[0].e, 30.0f) << "steps times the width";
        EXPECT_EQ(a.la.pstyle[1].e, 10.0f);
    }
}

TEST(LineAttrs, UserStylesAndAlternate) {
    Attrs a;
    ASSERT_TRUE(Of(PS_GEOMETRIC | PS_USERSTYLE, 3, &a, {7, 0, 2}));
    ASSERT_EQ(a.la.cstyle, 3u);
    // User lengths are not multiplied by the width of 3, and an entry of zero is accepted.
    EXPECT_EQ(a.la.pstyle[0].e, 7.0f);
    EXPECT_EQ(a.la.pstyle[1].e, 0.0f);
    ASSERT_TRUE(Of(PS_COSMETIC | PS_USERSTYLE, 1, &a, {4, 4}));
    EXPECT_EQ(a.la.fl, ULONG(LA_STYLED));
    EXPECT_EQ(a.la.pstyle[0].l, 4);
    // The same Attrs is used again, so this call must clear the count and pointer left by the user
    // style before it.
    ASSERT_TRUE(Of(PS_COSMETIC | PS_ALTERNATE, 1, &a));
    EXPECT_EQ(a.la.fl, ULONG(LA_ALTERNATE));
    EXPECT_EQ(a.la.cstyle, 0u);
    EXPECT_EQ(a.la.pstyle, nullptr);
}

TEST(LineAttrs, RefusesPensWithNothingToStrokeOrBadStyles) {
    struct Case {
        DWORD style;
        std::vector<DWORD> user;
    } cases[] = {
        {PS_NULL, {}},
        {PS_GEOMETRIC | PS_ALTERNATE, {}},
        {PS_USERSTYLE, {}},
        {PS_USERSTYLE, std::vector<DWORD>(17, 1)},
        {9, {}},
        {0x00020000, {}},
    };
    // The cases include a user style without entries and one with 17, one more than Attrs has room
    // for.
    for (const Case& c : cases) {
        Attrs a;
        // The marker shows that the error code comes from this call and not from an earlier case.
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(Of(c.style, 1, &a, c.user)) << std::hex << c.style;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
}

}  // namespace
