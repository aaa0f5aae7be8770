// The recent list of form files and znto40.ini.
#include <gtest/gtest.h>

#include "overlay_fixture.h"
#include "overlaypage.h"
#include "support/ini_reader.h"

namespace overlaytest {
namespace {

// Tests the list of five recent form paths held in the extension record, first in memory and then
// through the ini file. Selecting a path or an index reorders the list and, while the overlay is
// on, also sets the record's overlay file. Saving writes one section per list position with the
// device name as key, so printers share the file without mixing. The tests fill the list, call the
// function and compare the whole list, order included.
constexpr char16_t kIni[] = u"C:\\_keslc\\znto40.ini";

class HistoryTest : public OverlayTest {
protected:
    void SetList(std::vector<std::u16string> paths) {
        // Clearing first leaves unnamed positions empty and supplies the terminators, since the
        // copy below takes the characters without a NUL. Callers pass at most five paths, the size
        // of the list.
        std::memset(ext_->uxRecentOverlays, 0, sizeof ext_->uxRecentOverlays);
        for (size_t i = 0; i < paths.size(); ++i)
            std::memcpy(ext_->uxRecentOverlays[i], paths[i].data(), paths[i].size() * 2);
    }
    std::vector<std::u16string> List() const {
        std::vector<std::u16string> out;
        for (const auto& entry : ext_->uxRecentOverlays) out.emplace_back(entry);
        return out;
    }
    std::u16string File() const { return rec_->pd.pdOverlayFile; }
};

const std::vector<std::u16string> kFive = {u"C:\\a.vof", u"C:\\b.vof", u"C:\\c.vof", u"C:\\d.vof",
                                           u"C:\\e.vof"};

TEST_F(HistoryTest, SelectingAListedPathOnlySelectsIt) {
    SetList(kFive);
    // Starts away from the expected 3, so the index can only match if the call sets it.
    ctx_->ucOverlayIndex = 0;
    SelectRecentOverlay(ctx_.get(), 0, u"C:\\d.vof");
    EXPECT_EQ(ctx_->ucOverlayIndex, 3);
    EXPECT_EQ(List(), kFive);
    // The comparison is exact.
    SelectRecentOverlay(ctx_.get(), 0, u"c:\\D.vof");
    EXPECT_EQ(List(), (std::vector<std::u16string>{u"c:\\D.vof", u"C:\\a.vof", u"C:\\b.vof",
                                                   u"C:\\c.vof", u"C:\\d.vof"}));
    EXPECT_EQ(File(), u"c:\\D.vof") << "the overlay is on";
}

// The list is updated whether or not the overlay is on; the record's file changes only when it is
// on.
TEST_F(HistoryTest, ANewPathPushesOutTheFifth) {
    SetList(kFive);
    rec_->pd.pdOverlayOn = 0;
    Name(u"C:\\kept.vof");
    SelectRecentOverlay(ctx_.get(), 0, u"C:\\new.vof");
    EXPECT_EQ(List(), (std::vector<std::u16string>{u"C:\\new.vof", u"C:\\a.vof", u"C:\\b.vof",
                                                   u"C:\\c.vof", u"C:\\d.vof"}));
    EXPECT_EQ(File(), u"C:\\kept.vof") << "the overlay is off";
}

TEST_F(HistoryTest, AnEntryMovesToTheFront) {
    for (int index : {1, 4}) {
        SetList(kFive);
        SelectRecentOverlay(ctx_.get(), index, nullptr);
        std::vector<std::u16string> expected = kFive;
        // Moves one entry to the front and shifts those before it down: index 1 gives b, a, c, d,
        // e and index 4 gives e, a, b, c, d.
        std::rotate(expected.begin(), expected.begin() + index, expected.begin() + index + 1);
        EXPECT_EQ(List(), expected) << index;
        EXPECT_EQ(File(), kFive[index]);
    }
    SetList(kFive);
    SelectRecentOverlay(ctx_.get(), 5, nullptr);
    SelectRecentOverlay(ctx_.get(), -1, nullptr);
    EXPECT_EQ(List(), kFive) << "indexes outside the list change nothing";
}

TEST_F(HistoryTest, IniKeepsEachPrinterApart) {
    // The gap and the third path matter later: after the second save, section 3 must read empty,
    // not three.vof.
    SetList({u"C:\\one.vof", u"", u"C:\\three.vof"});
    ASSERT_TRUE(SaveOverlayHistory(nullptr, ctx_.get()));
    auto other = tqtest::MakeModelRecord(MODEL_K10);
    DRVDEVMODE otherRec = *rec_;
    std::memset(otherRec.dm.dmDeviceName, 0, sizeof otherRec.dm.dmDeviceName);
    // Ten bytes are the five letters without a NUL, so the name must be zeroed first.
    std::memcpy(otherRec.dm.dmDeviceName, u"Other", 10);
    UIEXTREC otherExt{};
    std::memcpy(otherExt.uxRecentOverlays[0], u"D:\\x.vof", 16);
    // A copy of the context pointed at the other record and list makes the second printer; both
    // locals must outlive it.
    UICONTEXT c = *ctx_;
    c.ucDevMode = &otherRec;
    c.ucExtRec = &otherExt;
    ASSERT_TRUE(SaveOverlayHistory(nullptr, &c));
    // Saved again after a change: the printer's keys are replaced, not added.
    SetList({u"C:\\again.vof"});
    ASSERT_TRUE(SaveOverlayHistory(nullptr, ctx_.get()));

    auto ini = tqtest::IniReader::ReadFile(kIni);
    ASSERT_TRUE(ini.has_value());
    EXPECT_EQ(ini->SectionNames(),
              (std::vector<std::u16string>{u"OverLayFile1", u"OverLayFile2", u"OverLayFile3",
                                           u"OverLayFile4", u"OverLayFile5"}));
    for (int i = 1; i <= 5; ++i) {
        std::u16string section = u"OverLayFile" + std::u16string(1, u'0' + i);
        // One value per key shows that the second save replaced the first.
        EXPECT_EQ(ini->Values(section, checkstest::kDevice).size(), 1u) << i;
        EXPECT_EQ(ini->Value(section, checkstest::kDevice), i == 1 ? u"C:\\again.vof" : u"");
        EXPECT_EQ(ini->Value(section, u"Other"), i == 1 ? u"D:\\x.vof" : u"");
    }
    // Read back into a list of other contents; a missing key reads empty.
    SetList(kFive);
    LoadOverlayHistory(nullptr, ctx_.get());
    EXPECT_EQ(List(), (std::vector<std::u16string>{u"C:\\again.vof", u"", u"", u"", u""}));
    // Sixteen bytes include the NUL, ending the new name cleanly over the old. No section has this
    // key, so loading must empty even the positions filled beforehand.
    std::memcpy(otherRec.dm.dmDeviceName, u"Unknown", 16);
    std::memcpy(otherExt.uxRecentOverlays[3], u"stale", 12);
    LoadOverlayHistory(nullptr, &c);
    for (const auto& entry : otherExt.uxRecentOverlays) EXPECT_EQ(std::u16string(entry), u"");
}

TEST_F(HistoryTest, AFailedWriteIsReported) {
    SetList(kFive);
    winplat::FailFileOpAt(winplat::FileOp::Write, 1);
    // A marker value: if it is still there afterwards, the failed save set no error code of its
    // own.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SaveOverlayHistory(nullptr, ctx_.get()));
    EXPECT_NE(GetLastError(), 0xdeadbeefu);
    // The checks above are EXPECTs, so this reset is reached even when they fail.
    winplat::FailFileOpAt(winplat::FileOp::Write, 0);
}

}  // namespace
}  // namespace overlaytest
