// Profiles through the colour engine: what loads, what is refused, grids of
// other sizes, transforms and the device's three transforms, failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "icc.h"
#include "pdev.h"
#include "support/icc_writer.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace {

using tqtest::IccFixture;
using tqtest::IccSig;

// Grid point value of channel c: a distinct byte per point.
BYTE PointValue(const std::vector<int>& node, int c) {
    // The sum wraps at a byte: node {2, 3, 16} gives 26 + 21 + 48 = 95 for channel 0, 145 and 195
    // for the next two, while {16, 16, 16} gives 368, kept as 112. The unequal weights show up
    // swapped axes: one step along them adds 13, 7 or 3.
    return static_cast<BYTE>(node[0] * 13 + node[1] * 7 + node[2] * 3 + c * 50);
}

// Tests build a profile in memory, write it to the test's own C: drive and hand its Windows path
// to the engine, so loading goes through real file reads.
class IccProfileTest : public tqtest::RootTest {
protected:
    void TearDown() override {
        // The armed failures live in winplat, outside the fixture. Zero disarms them, so a test
        // that ends early cannot make the next one fail.
        winplat::FailHeapAt(0);
        winplat::FailFileOpAt(winplat::FileOp::Read, 0);
        winplat::FailFileOpAt(winplat::FileOp::Seek, 0);
    }
    // Writes the bytes as C:\<name> and gives its Windows path.
    std::u16string Put(const std::string& name, const std::vector<BYTE>& bytes) {
        tqtest::WriteHostFile(root_.host("c/" + name), std::string(bytes.begin(), bytes.end()));
        // Each char is widened by itself, which is right only for plain ASCII names.
        return u"C:\\" + std::u16string(name.begin(), name.end());
    }
    // The caller owns the table and gives it to FreeIccTable. Every call writes the same p.icm, so
    // only the latest bytes are on the drive.
    ICCTABLE* Load(const std::vector<BYTE>& bytes) {
        return LoadIccTable(Put("p.icm", bytes).c_str());
    }
};

TEST_F(IccProfileTest, GridOfSeventeenFillsThePlanes) {
    ICCTABLE* t = Load(tqtest::LutProfile(17, PointValue).Bytes());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->bGrid, 17);
    // All 17 * 17 * 17 nodes are checked in the three channel planes, 14739 values, so a swapped
    // axis or a mixed-up channel cannot pass.
    for (int i = 0; i < 17; i++)
        for (int j = 0; j < 17; j++)
            for (int k = 0; k < 17; k++)
                for (int c = 0; c < 3; c++)
                    ASSERT_EQ(t->abPlane[c][ICC_NODE(i, j, k)], PointValue({i, j, k}, c));
    FreeIccTable(t);
}

// The planes hold 17 nodes per axis: any other grid would be written past
// them or leave nodes black, so only 17 makes a table and a transform.
TEST_F(IccProfileTest, OnlyAGridOfSeventeenIsAccepted) {
    // The source stays good throughout, so the destination's grid alone decides whether a
    // transform is made.
    std::u16string src = Put("src.icm", tqtest::MatrixProfile().Bytes());
    // Counted after the source file is written; every round has to come back to this number,
    // whether the profile was accepted or refused.
    size_t blocks = winplat::LiveHeapBlocks();
    for (int g : {2, 16, 17, 18, 33, 34}) {
        std::u16string dst = Put("dst.icm", tqtest::LutProfile(g, PointValue).Bytes());
        // A marker no call here is expected to set: it proves that the error read below was set by
        // this load and is not left from the round before.
        SetLastError(0xdeadbeef);
        ICCTABLE* t = LoadIccTable(dst.c_str());
        EXPECT_EQ(t != nullptr, g == 17) << "grid " << g;
        if (!t) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << g;
        }
        // Runs for refused grids too, so both this and DeleteIccTransform have to accept null.
        FreeIccTable(t);
        ICCXFORM* x = CreateIccTransform(src.c_str(), dst.c_str(), 0);
        EXPECT_EQ(x != nullptr, g == 17) << "grid " << g;
        DeleteIccTransform(x);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks) << g;
    }
}

// Each case spoils one thing of a good profile.
TEST_F(IccProfileTest, UnsuitableProfilesAreRefused) {
    // The bytes come from a function, so each profile is built only when its turn comes in the
    // loop below.
    struct Case {
        const char* what;
        std::function<std::vector<BYTE>()> bytes;
    };
    // Spoils the fixture before Bytes() lays the file out: the file is whole and only the content
    // of its first tag, the lut, or a header field is unsuitable. Compare 'file' below.
    auto lut = [](std::function<void(IccFixture&, std::vector<BYTE>&)> spoil) {
        return [spoil] {
            IccFixture f = tqtest::LutProfile(17, PointValue);
            spoil(f, f.tags[0].data);
            return f.Bytes();
        };
    };
    // Spoils the finished bytes instead, so the file contradicts itself: sizes, offsets or the tag
    // count point past its end. The count starts at byte 128 and the first tag's entry at 132, its
    // offset 4 bytes in; a file of 131 bytes ends inside the count.
    auto file = [](std::function<void(std::vector<BYTE>&)> spoil) {
        return [spoil] {
            std::vector<BYTE> b = tqtest::LutProfile(17, PointValue).Bytes();
            spoil(b);
            return b;
        };
    };
    // Doubles the first 256 entries and holds them at 255: 1 becomes 2, 127 becomes 254, and 128
    // and above become 255. The curve keeps its length, so only its not being the identity can
    // cause the refusal.
    auto stepCurve = [] {
        std::vector<BYTE> c = tqtest::IdentityCurve();
        for (int v = 0; v < 256; v++) c[v] = static_cast<BYTE>(std::min(255, 2 * v));
        return c;
    };
    const Case cases[] = {
        {"two outputs", lut([](IccFixture&, std::vector<BYTE>& t) {
             // The arguments are inputs, outputs and grid; the curves are the identity unless
             // given.
             t = tqtest::Lut8Tag(3, 2, 17, PointValue);
         })},
        {"four inputs", lut([](IccFixture&, std::vector<BYTE>& t) {
             // The small grid keeps the fourth axis affordable: 5^4 points of 3 bytes are 1875
             // bytes, where 17^4 would take 250563. PointValue reads only the first three indices.
             t = tqtest::Lut8Tag(4, 3, 5, PointValue);
         })},
        {"input curve 0, 2, 4", lut([&](IccFixture&, std::vector<BYTE>& t) {
             t = tqtest::Lut8Tag(3, 3, 17, PointValue, stepCurve());
         })},
        {"output curve 0, 2, 4", lut([&](IccFixture&, std::vector<BYTE>& t) {
             // The input curve is passed as the identity so that the output curve is the only
             // thing wrong.
             t = tqtest::Lut8Tag(3, 3, 17, PointValue, tqtest::IdentityCurve(), stepCurve());
         })},
        {"connection space Lab", lut([](IccFixture& f, std::vector<BYTE>&) { f.connection = IccSig("Lab "); })},
        {"connection space XYZ with a lut", lut([](IccFixture& f, std::vector<BYTE>&) { f.connection = IccSig("XYZ "); })},
        {"grid of 1", lut([](IccFixture&, std::vector<BYTE>& t) { t = tqtest::Lut8Tag(3, 3, 1, PointValue); })},
        {"B2A0 of size 0", lut([](IccFixture&, std::vector<BYTE>& t) { t.clear(); })},
        {"a 16-bit lut", lut([](IccFixture&, std::vector<BYTE>& t) { t[3] = '2'; })},
        {"grid cut short", lut([](IccFixture&, std::vector<BYTE>& t) { t.resize(t.size() - 300); })},
        {"tag only its head", lut([](IccFixture&, std::vector<BYTE>& t) { t.resize(12); })},
        {"tag beyond the file", file([](std::vector<BYTE>& b) { b.resize(b.size() - 1); })},
        {"tag offset beyond the file", file([](std::vector<BYTE>& b) { b[132 + 4] = 0x7F; })},
        {"tag count beyond the file", file([](std::vector<BYTE>& b) { b[128] = 0x10; })},
        {"header cut short", file([](std::vector<BYTE>& b) { b.resize(131); })},
        {"empty file", file([](std::vector<BYTE>& b) { b.clear(); })},
        {"matrix profile without bTRC", [] {
             IccFixture f = tqtest::MatrixProfile();
             // Relies on MatrixProfile() putting bTRC last; a tag added after it there would make
             // this case drop the wrong one.
             f.tags.pop_back();
             return f.Bytes();
         }},
        {"matrix profile with an empty rXYZ", [] {
             IccFixture f = tqtest::MatrixProfile();
             // The tag stays listed but has no data, unlike the case above, where it is gone
             // altogether. Relies on rXYZ being the first tag.
             f.tags[0].data.clear();
             return f.Bytes();
         }},
        {"matrix tags in an RGB connection space", [] {
             IccFixture f = tqtest::MatrixProfile();
             // The mirror of the XYZ case with a lut: the tags are complete, but matrix and curves
             // lead to XYZ, not to RGB.
             f.connection = IccSig("RGB ");
             return f.Bytes();
         }},
    };
    for (const Case& c : cases) {
        // The error code may differ from case to case, so the loop asks only that some error
        // replaces the marker.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(Load(c.bytes()), nullptr) << c.what;
        EXPECT_NE(GetLastError(), 0xdeadbeefu) << c.what;
    }
    EXPECT_EQ(LoadIccTable(u"C:\\missing.icm"), nullptr);
    SetLastError(0xdeadbeef);
    // Null paths are a caller's mistake and get an error of their own, apart from
    // ERROR_INVALID_DATA for unsuitable content.
    EXPECT_EQ(CreateIccTransform(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(IccProfileTest, MatrixProfileLoadsWithoutAGrid) {
    ICCTABLE* t = Load(tqtest::MatrixProfile().Bytes());
    ASSERT_NE(t, nullptr);
    // A grid of 0 marks a table without a lut. Such a profile loads but can only be a transform's
    // source.
    EXPECT_EQ(t->bGrid, 0);
    FreeIccTable(t);
}

// Paths of 128 characters or more are refused, not cut to another name.
TEST_F(IccProfileTest, LongPathsAreRefused) {
    std::vector<BYTE> good = tqtest::LutProfile(17, PointValue).Bytes();
    // "C:\" adds three characters, so names of 124 and 125 give paths of 127 and 128. Both files
    // exist with the same good bytes, which leaves the length as the only reason for a refusal.
    std::string name127(127 - 3, 'a'), name128(128 - 3, 'a');
    std::u16string p127 = Put(name127, good), p128 = Put(name128, good);
    ASSERT_EQ(p127.size(), 127u);
    ICCTABLE* t = LoadIccTable(p127.c_str());
    EXPECT_NE(t, nullptr);
    FreeIccTable(t);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(LoadIccTable(p128.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(IccProfileTest, TransformsTranslateThroughTheDestination) {
    std::u16string src = Put("src.icm", tqtest::MatrixProfile().Bytes());
    std::u16string dst = Put("dst.icm", tqtest::LutProfile(17, PointValue).Bytes());
    // The third argument has to be 0; with good profiles on both sides a 1 is still refused.
    EXPECT_EQ(CreateIccTransform(src.c_str(), dst.c_str(), 1), nullptr);
    ICCXFORM* x = CreateIccTransform(src.c_str(), dst.c_str(), 0);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->dwBusy, 0u);
    // The two pointers name one table, the destination's, so it must be freed only once.
    EXPECT_EQ(x->pTable, x->pDest);
    COLORREF out = 0;
    // The input lies exactly on node {2, 3, 16}: 32 is 16 * 2, 48 is 16 * 3, and 255 stands for
    // node 16. No interpolation takes part, and the colour is 95, 145, 195.
    EXPECT_EQ(TranslateIccColor(x, RGB(32, 48, 255), &out, nullptr), 1);
    EXPECT_EQ(out,
              RGB(PointValue({2, 3, 16}, 0), PointValue({2, 3, 16}, 1), PointValue({2, 3, 16}, 2)));

    // Marks the transform as in use by hand. Translating then returns 0 and leaves the output
    // alone, and deleting returns -1 and keeps the transform, so it can still be deleted once the
    // mark is cleared.
    x->dwBusy = 1;
    out = 0x123456;
    EXPECT_EQ(TranslateIccColor(x, RGB(0, 0, 0), &out, nullptr), 0);
    EXPECT_EQ(out, 0x123456u);
    EXPECT_EQ(DeleteIccTransform(x), -1);
    x->dwBusy = 0;
    EXPECT_EQ(DeleteIccTransform(x), 0);
    EXPECT_EQ(DeleteIccTransform(nullptr), -1);
    EXPECT_EQ(TranslateIccColor(nullptr, 0, &out, nullptr), 0);
}

// The source must load although its table is unused; a destination without
// a grid would make every colour black and is refused.
TEST_F(IccProfileTest, TransformsNeedBothProfiles) {
    std::u16string matrix = Put("m.icm", tqtest::MatrixProfile().Bytes());
    std::u16string lut = Put("l.icm", tqtest::LutProfile(17, PointValue).Bytes());
    // Unlike the matrix profile this one does not load at all, so it spoils a transform on either
    // side.
    std::u16string bad = Put("b.icm", tqtest::LutProfile(34, PointValue).Bytes());
    size_t blocks = winplat::LiveHeapBlocks();
    struct Case {
        const std::u16string *src, *dst;
        bool made;
    } cases[] = {{&lut, &lut, true},
                 {&matrix, &lut, true},
                 {&matrix, &matrix, false},
                 {&bad, &lut, false},
                 {&lut, &bad, false}};
    for (const Case& c : cases) {
        ICCXFORM* x = CreateIccTransform(c.src->c_str(), c.dst->c_str(), 0);
        EXPECT_EQ(x != nullptr, c.made)
            << winplat::ToUtf8(*c.src) << " " << winplat::ToUtf8(*c.dst);
        DeleteIccTransform(x);
    }
    EXPECT_EQ(CreateIccTransform(u"C:\\none.icm", lut.c_str(), 0), nullptr);
    EXPECT_EQ(CreateIccTransform(lut.c_str(), u"C:\\none.icm", 0), nullptr);
    // Counts over all the pairs above: where one profile was good and the other refused, the good
    // one's table must not stay behind.
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
}

TEST_F(IccProfileTest, EveryFailureFreesWhatWasMade) {
    std::u16string src = Put("src.icm", tqtest::MatrixProfile().Bytes());
    std::u16string dst = Put("dst.icm", tqtest::LutProfile(17, PointValue).Bytes());
    size_t blocks = winplat::LiveHeapBlocks();
    int failures = 0;
    // Fails the first allocation, then the second, and so on, until a call gets through because
    // nth lies past its last one. With 8 allocations, rounds 1 to 8 fail and round 9 ends the
    // loop; nothing else bounds it.
    for (unsigned long nth = 1;; nth++) {
        winplat::FailHeapAt(nth);
        ICCXFORM* x = CreateIccTransform(src.c_str(), dst.c_str(), 0);
        // Disarmed before anything else runs, so that the failure can hit only the call under
        // test.
        winplat::FailHeapAt(0);
        if (x) {
            DeleteIccTransform(x);
            break;
        }
        failures++;
        ASSERT_EQ(winplat::LiveHeapBlocks(), blocks) << nth;
    }
    // Guards the loop itself: if the failures never struck, the first round would succeed and
    // nothing would have been tested.
    EXPECT_GT(failures, 6);
    for (winplat::FileOp op : {winplat::FileOp::Read, winplat::FileOp::Seek}) {
        for (unsigned long nth : {1ul, 2ul}) {
            winplat::FailFileOpAt(op, nth);
            EXPECT_EQ(CreateIccTransform(src.c_str(), dst.c_str(), 0), nullptr);
            winplat::FailFileOpAt(op, 0);
            EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
            // A failed read or seek comes while the profile is open, so the handle has to be
            // closed on that path as well as the memory freed.
            EXPECT_EQ(winplat::OpenFileHandles(), 0u);
        }
    }
}

TEST_F(IccProfileTest, DeviceTransformsPerObjectClass) {
    std::u16string src = Put("src.icm", tqtest::MatrixProfile().Bytes());
    std::u16string dst = Put("dst.icm", tqtest::LutProfile(17, PointValue).Bytes());
    // Good as a source, but without a grid it is refused as a destination.
    std::u16string bad = Put("bad.icm", tqtest::MatrixProfile().Bytes());
    // Zeroed memory matters: the transform slots start as null and driver matching starts off. The
    // device only borrows the path strings, which have to outlive it.
    auto* dev = static_cast<PDEV*>(std::calloc(1, sizeof(PDEV)));
    ASSERT_NE(dev, nullptr);
    dev->dvSrcProfile = src.data();
    dev->dvDstProfile[DV_CLASS_TEXT] = dst.data();
    dev->dvDstProfile[DV_CLASS_GRAPHICS] = dst.data();
    dev->dvDstProfile[DV_CLASS_IMAGE] = bad.data();
    // Text and image ask for matching with different nonzero modes; graphics has a good profile
    // but mode 0, so only its mode can keep it from a transform.
    dev->dvDevmode.pd.pdColorMatchText = 1;
    dev->dvDevmode.pd.pdColorMatchGraphic = 0;
    dev->dvDevmode.pd.pdColorMatchImage = 2;

    CreateDeviceTransforms(dev);  // the system's colour matching: none
    for (ICCXFORM* x : dev->dvXform) EXPECT_EQ(x, nullptr);

    size_t blocks = winplat::LiveHeapBlocks();
    dev->dvDriverMatching = 1;
    CreateDeviceTransforms(dev);
    EXPECT_NE(dev->dvXform[DV_CLASS_TEXT], nullptr);
    EXPECT_EQ(dev->dvXform[DV_CLASS_GRAPHICS], nullptr);  // mode 0
    EXPECT_EQ(dev->dvXform[DV_CLASS_IMAGE], nullptr);     // refused profile
    // Made again (a reset device), the old ones go first.
    dev->dvDstProfile[DV_CLASS_IMAGE] = dst.data();
    // The text transform from the first call is still in its slot here. If it were overwritten
    // without being freed, the block count at the end would be too high.
    CreateDeviceTransforms(dev);
    EXPECT_NE(dev->dvXform[DV_CLASS_IMAGE], nullptr);
    DeleteDeviceTransforms(dev);
    for (ICCXFORM* x : dev->dvXform) EXPECT_EQ(x, nullptr);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
    std::free(dev);
}

}  // namespace
