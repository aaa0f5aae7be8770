// The attribute strings of every model of the family: the model's generated
// data file and default settings (and two variations of them) give job and
// page strings that decode whole, with every part the model's tag-flag word
// and the settings ask for and no other.
#include <functional>

#include "attr_fixture.h"
#include "defaults.h"
#include "model_data.h"
#include "paper.h"
#include "printfields.h"
#include "support/attr_strings.h"
#include "support/model_records.h"

namespace {

using tqtest::JobAttributes;
using tqtest::PageAttributes;

// An empty set means no further change. Whatever set writes goes into the settings as it stands,
// since no derive call follows it.
struct Variation {
    const char* name;
    SHORT orientation;
    std::function<void(DRVDEVMODE&)> set;  // after the derived fields
};

const Variation kVariations[] = {
    {"defaults", DMORIENT_PORTRAIT, {}},
    {"landscape duplex, finishing, reverse order, user code", DMORIENT_LANDSCAPE,
     [](DRVDEVMODE& d) {
         // CheckPage compares a duplex part with the literals 2, 5 and 7 from here, so these
         // values and that check change together. The finishing kind 6 at position 4 is tied in
         // the same way to the 10 in CheckJob.
         d.pd.pdDuplexFlags = DRVDUP_ON, d.pd.pdDuplexOption = 1, d.pd.pdBindEdge = 2;
         d.pd.pdBindMargin1 = 5, d.pd.pdBindMargin2 = 7;
         d.pd.pdFinishOn = 1, d.pd.pdFinishKind = 6, d.pd.pdFinishPosition = 4;
         d.pd.pdReverseOrder = 1, d.pd.pdRotateOption2 = 1, d.pd.pdDuplexExtra = 2;
         d.pd.pdUseUserCode = 1;
         // The eight bytes are the four characters without a terminator, so the code ends only
         // because the field is already zero behind them.
         std::memcpy(d.pd.pdUserCode, u"1234", 8);
         std::memcpy(d.pd.pdBasicText, u"carol", 10);
         d.pd.pdDitherAlt = 1, d.pd.pdRotateOption1 = 1, d.pd.pdEtcOption3 = 1;
     }},
    {"user output size, monochrome", DMORIENT_PORTRAIT,
     [](DRVDEVMODE& d) {
         // The bit is added to the paper bits the defaults chose. User output size wins over the
         // option-paper bit, so models with the paper-form flag must send form 4.
         d.pd.pdPaperBits |= DRVPB_USEROUTPUT;
         d.dm.dmColor = DMCOLOR_MONOCHROME;
         d.pd.pdOutputUnitOff = 1;
     }},
};

class AttributesModelsTest : public tqtest::AttrTest {
protected:
    // Loads one model's header and settings into the shared fixture. The builder reads its flags
    // from the generated bytes while the checks use the row's own words, so a data file that
    // disagrees with its row shows up as a failed expectation.
    void Use(const tqtools::ModelDataRow& row, const Variation& v) {
        std::vector<BYTE> bytes = tqtools::ModelDataBytes(row);
        ASSERT_GE(bytes.size(), sizeof file_->abHeader);
        std::memcpy(file_->abHeader, bytes.data(), sizeof file_->abHeader);
        tags_ = row.tagFlags, features_ = row.features;
        auto rec = tqtest::MakeModelRecord(row.model);
        DRVDEVMODE& d = Settings();
        d = {};
        DmBuildDefaultDevModeNoIni(&rec->globals, &d);
        // The orientation goes in before the paper calls and DmFinalizeDevMode, while the other
        // changes wait until those have run.
        d.dm.dmOrientation = v.orientation;
        DmSetPaperSize(&rec->globals, &d, d.dm.dmPaperSize);
        DmSetOutputPaper(&rec->globals, &d, d.dm.dmPaperSize);
        DmFinalizeDevMode(&rec->globals, &d);
        if (v.set) v.set(d);
    }
    // Presence is compared as well as value, so a part the model did not ask for fails just like a
    // lost one. The values fall back to 0 or an empty text on both sides when the part is absent.
    void CheckJob(const JobAttributes& j, const std::string& mark) {
        const PRIVDEVMODE& pd = Settings().pd;
        EXPECT_EQ(j.memoryMB.has_value(), (tags_ & MDT_JOB_M) != 0);
        EXPECT_EQ(j.memoryMB.value_or(0), (tags_ & MDT_JOB_M) ? pd.pdTotalMemory / 1024 : 0);
        EXPECT_EQ(j.finishing.has_value(), (tags_ & MDT_JOB_S) != 0);
        EXPECT_EQ(j.finishing.value_or(0),
                  (tags_ & MDT_JOB_S) && pd.pdFinishOn ? 10 : 0);  // kind 6 at 4
        EXPECT_EQ(j.planes.has_value(), (tags_ & MDT_JOB_P) != 0);
        EXPECT_EQ(j.wide, (tags_ & MDT_JOB_W) && pd.pdEtcOption3 == 1);
        EXPECT_EQ(j.user.has_value(), (tags_ & MDT_JOB_USER_BLOCK) != 0);
        if (j.user) {
            EXPECT_EQ(j.user->name, pd.pdBasicText[0] ? "carol" : "?");
            EXPECT_EQ(j.user->code, pd.pdUseUserCode ? "1234" : "");
            EXPECT_EQ(j.user->time, "20240305070809");
        }
        EXPECT_EQ(j.outputUnit, (tags_ & MDT_JOB_U) && !pd.pdOutputUnitOff);
        // This part hangs on the feature word and a function bit, not on the tag-flag word. Duplex
        // extra, reverse order and rotation below need no model flag at all.
        EXPECT_EQ(j.sw, !(pd.pdFunctionFlags & 2) && (features_ & MDX_BIT28) &&
                            !(features_ & MDX_EXCLUSIVE_EDGES));
        EXPECT_EQ(j.mark.has_value(), (tags_ & MDT_PART_T) != 0);
        EXPECT_EQ(j.mark.value_or(""), mark);
        EXPECT_EQ(j.duplexExtra, (pd.pdDuplexExtra & 2) != 0);
        EXPECT_EQ(j.reverse, pd.pdReverseOrder == 1);
        EXPECT_EQ(j.rotate, pd.pdRotateOption2 == 1);
    }
    void CheckPage(const PageAttributes& p, const std::string& mark) {
        const DRVDEVMODE& d = Settings();
        const PRIVDEVMODE& pd = d.pd;
        bool turned = pd.pdPageAngle == 90 || pd.pdPageAngle == 270;
        EXPECT_EQ(p.saveToner, pd.pdSaveToner);
        EXPECT_EQ(p.smoothing, pd.pdSmoothing);
        EXPECT_EQ(p.trueGray, pd.pdTrueGray);
        EXPECT_EQ(p.dimension1, WORD(turned ? pd.pdOutputLengthPx : pd.pdOutputWidthPx));
        EXPECT_EQ(p.dimension2, WORD(turned ? pd.pdOutputWidthPx : pd.pdOutputLengthPx));
        // The order of the tests matters: user output size comes before option paper, N-up and
        // scaling, and 3 is what remains. Without the flag only paper bits exactly equal to
        // DRVPB_ALTERNATE give 1.
        if (tags_ & MDT_PAPER_FORM) {
            EXPECT_EQ(p.paperForm, (pd.pdPaperBits & DRVPB_USEROUTPUT) ? 4
                                   : (pd.pdPaperBits & DRVPB_OPTION) || pd.pdNupOn || pd.pdScaleOn
                                       ? 2
                                       : 3);
        } else {
            EXPECT_EQ(p.paperForm, pd.pdPaperBits == DRVPB_ALTERNATE ? 1 : 0);
        }
        // Tenths of a millimetre become pixels, cut and not rounded: 2100 at 600 dpi is 1260000 /
        // 254 = 4960.
        if (p.paperSize) {
            LONG w = pd.pdPageWidth * d.dm.dmPrintQuality / 254;
            LONG l = pd.pdPageLength * d.dm.dmPrintQuality / 254;
            EXPECT_EQ(p.paperSize->first, WORD(turned ? l : w));
            EXPECT_EQ(p.paperSize->second, WORD(turned ? w : l));
        }
        EXPECT_EQ(p.ditherAlt, (tags_ & MDT_PAGE_C) && pd.pdDitherAlt);
        EXPECT_EQ(p.rotate, (tags_ & MDT_PAGE_O) && (pd.pdRotateOption1 & 1));
        EXPECT_EQ(p.duplex.has_value(), (tags_ & MDT_PAGE_D) && (pd.pdDuplexFlags & 7));
        if (p.duplex) {
            EXPECT_EQ(p.duplex->binding, 2);
            EXPECT_EQ(p.duplex->margin1, 5);
            EXPECT_EQ(p.duplex->margin2, 7);
        }
        EXPECT_EQ(p.mark.has_value(), (tags_ & MDT_PART_T) != 0);
        EXPECT_EQ(p.mark.value_or(""), mark);
        EXPECT_FALSE(p.blankBack);
    }
    DWORD tags_ = 0, features_ = 0;
};

TEST_F(AttributesModelsTest, EveryModelsStringsDecode) {
    InstallJobMark(ModuleFile());
    int jobs = 0;
    for (const tqtools::ModelDataRow& row : tqtools::kModelDataRows) {
        for (const Variation& v : kVariations) {
            SCOPED_TRACE(testing::Message() << tqtest::ModelShortName(row.model) << ", " << v.name);
            Use(row, v);
            // An empty buffer makes the job build fetch a new number. The page build gets the same
            // buffer afterwards and must repeat that number, so the job string has to be built
            // first.
            std::memset(dev_->dvJobMark, 0, sizeof dev_->dvJobMark);
            std::vector<BYTE> jobBytes = Build(ATTR_KIND_JOB, nullptr, dev_->dvJobMark);
            std::string mark;
            if (row.tagFlags & MDT_PART_T) {
                // Build runs two passes, yet the count goes up by one: the second pass reuses the
                // number left in the buffer by the first. Job 7 is expected as nineteen zeros and
                // a 7.
                mark = std::to_string(++jobs);
                mark.insert(0, 20 - mark.size(), '0');
            }
            JobAttributes job;
            PageAttributes page;
            std::string why;
            // A string that does not decode ends the whole test, because the checks would
            // otherwise compare a partly filled record.
            ASSERT_TRUE(tqtest::ParseJobAttributes(jobBytes, &job, &why)) << why;
            CheckJob(job, mark);
            ASSERT_TRUE(tqtest::ParsePageAttributes(Build(ATTR_KIND_PAGE, nullptr, dev_->dvJobMark),
                                                    &page, &why))
                << why;
            CheckPage(page, mark);
        }
    }
    EXPECT_GT(jobs, 0);  // some model of the family sends tracking numbers
}

}  // namespace
