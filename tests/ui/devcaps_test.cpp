// Device capabilities on this build's model, judged against the model
// record, the geometry table and the language library; the bins of the
// installed trays; the record a query is answered on; buffers and heap
// failures.
#include <algorithm>
#include <vector>

#include "context_fixture.h"
#include "devcaps.h"

namespace {

using namespace conftest;

constexpr DWORD kNone = CAP_UNANSWERED;

std::vector<WORD> Words(std::initializer_list<int> values) {
    return std::vector<WORD>(values.begin(), values.end());
}

class DevCapsTest : public ContextTest {
protected:
    // The bins and resolutions expected below hold for K10. Another model fails here, and the test
    // body is then not run.
    void SetUp() override {
        ContextTest::SetUp();
        ASSERT_EQ(DmGetModelIndex(&core_), MODEL_K10);
    }

    // Calls the handler directly, past the module's exports. Without a record the answer rests on
    // the printer's defaults and so on the printer data stored by the helpers below; a record is
    // passed by its public part.
    DWORD Caps(WORD capability, void* out = nullptr, DRVDEVMODE* record = nullptr,
               const char16_t* device = kPrinter) {
        return HandleDeviceCapabilities(&core_, printer_, const_cast<LPWSTR>(device), capability,
                                        out, record ? &record->dm : nullptr);
    }
    // The printer's default record, which the queries take as the caller's.
    DRVDEVMODE Own() {
        DRVDEVMODE r{};
        GetPrinterDefaultDevMode(&core_, &r, kPrinter, printer_);
        return r;
    }
    // A list answer: the count without a buffer and the entries with one.
    template <typename T>
    std::vector<T> List(WORD capability, int perEntry = 1, DRVDEVMODE* record = nullptr) {
        // Asks twice, as an application would: first for the count, then for the data, and both
        // answers must agree. An entry may take several elements, so 7 bin names need 7 *
        // CAP_BINNAME_CHARS of them.
        DWORD count = Caps(capability, nullptr, record);
        EXPECT_NE(count, kNone);
        if (count == kNone) return {};
        // The spare element keeps data() non-null at a count of 0, so the second call still has a
        // buffer. It is taken off again before the return.
        std::vector<T> out(count * perEntry + 1, T{});
        EXPECT_EQ(Caps(capability, out.data(), record), count);
        out.pop_back();
        return out;
    }
    // Stores what a query without a record is answered on. The first word stays 1; the other two
    // match DRVTRAY_OPTION and DRVTRAY_SPECIAL in the record.
    void SetTrays(WORD optionTrays, WORD bypass, DWORD sourceOption) {
        WORD field[3] = {1, optionTrays, bypass};
        SetData(u"TrayField", field, sizeof field);
        SetDword(u"SourceOption", sourceOption);
    }
    void SetUserSize(DWORD width, DWORD length) {
        SetDword(u"UserPaperWidth", width);
        SetDword(u"UserPaperLength", length);
    }
    // The papers of the model record, but those left out.
    std::vector<WORD> ModelPapers(int leftOut = -1) const {
        std::vector<WORD> codes;
        for (int i = 0; i < model_->mrPaperCount; ++i)
            if (static_cast<int>(model_->mrPapers[i].miValue) != leftOut)
                codes.push_back(static_cast<WORD>(model_->mrPapers[i].miValue));
        return codes;
    }
    // Portrait size of a paper from the model's 300-dpi geometry table.
    POINT TableSize(int paper) const {
        for (const PAPERGEOM& g : model_->mrGeom300)
            if (g.mgPaper == paper) return {g.mgWidth, g.mgLength};
        ADD_FAILURE() << "no geometry for " << paper;
        return {0, 0};
    }
    // A text of the sheet's library cut to an entry of chars characters.
    std::u16string LangName(UINT id, int chars, DWORD lang = 0xF000) const {
        // The language bits are ORed above the text id, which works while ids stay below 0x1000:
        // 1065 is 0x429 and becomes 0xF429. An entry needs room for its final zero, hence chars -
        // 1.
        WCHAR text[LANG_TEXT_CHARS] = {};
        LoadStringW(core_.hLangModule, id | lang, text, LANG_TEXT_CHARS);
        return std::u16string(text).substr(0, chars - 1);
    }
    static std::u16string Entry(const std::vector<WCHAR>& names, int index, int chars) {
        // Entries lie back to back without separators, so entry 2 starts at 2 * chars. The text
        // must end in a zero within its entry, and the rest of the entry must be zero too.
        const WCHAR* entry = names.data() + index * chars;
        for (int i = WStrLen(entry); i < chars; ++i)
            EXPECT_EQ(entry[i], 0) << "entry " << index << " is zero-filled";
        return entry;
    }
    void AddUserSizeToModel() { model_->mrPapers[model_->mrPaperCount++] = {DRVPAPER_USER, 925}; }
};

TEST_F(DevCapsTest, PapersAndSizesInModelOrder) {
    std::vector<WORD> papers = List<WORD>(DC_PAPERS);
    EXPECT_EQ(papers, ModelPapers());
    std::vector<POINT> sizes = List<POINT>(DC_PAPERSIZE);
    ASSERT_EQ(sizes.size(), papers.size());
    for (size_t i = 0; i < papers.size(); ++i) {
        POINT expected = TableSize(papers[i]);
        EXPECT_EQ(sizes[i].x, expected.x) << papers[i];
        EXPECT_EQ(sizes[i].y, expected.y) << papers[i];
    }
}

// The three paper lists must drop the same paper, or the entries behind the gap would pair a code
// with the wrong size or name. The loop checks that the sizes moved up along with the codes.
TEST_F(DevCapsTest, LargePaperOptionLeavesOutPaper257) {
    SetDword(u"OutputOption", DRVOUTOPT_FINISHER1);
    std::vector<WORD> papers = List<WORD>(DC_PAPERS);
    EXPECT_EQ(papers, ModelPapers(DRVPAPER_12X18));
    EXPECT_EQ(Caps(DC_PAPERSIZE), papers.size());
    EXPECT_EQ(Caps(DC_PAPERNAMES), papers.size());
    std::vector<POINT> sizes = List<POINT>(DC_PAPERSIZE);
    for (size_t i = 0; i < papers.size(); ++i) EXPECT_EQ(sizes[i].x, TableSize(papers[i]).x);
}

// A user size counts when both sides lie within the model's limits, the limits included. One side
// out by a single unit replaces the whole size: minW - 1 by 3000 on an A4 printer gives the A4
// size, and the 3000 is not kept.
TEST_F(DevCapsTest, UserSizeWithinTheLimitsOrTheLocalePaper) {
    AddUserSizeToModel();
    const LONG minW = model_->mrMinUserWidth, maxL = model_->mrMaxUserLength;
    struct Case {
        const char* what;
        DWORD width, length;
        const char16_t* paper;  // kesllang.ini "Paper" of the printer
        POINT expected;
    } cases[] = {
        {"within", 2000, 3000, u"A4", {2000, 3000}},
        {"at the limits", static_cast<DWORD>(minW), static_cast<DWORD>(maxL), u"A4", {minW, maxL}},
        {"too narrow on a metric printer", static_cast<DWORD>(minW - 1), 3000, u"A4",
         TableSize(DMPAPER_A4)},
        {"too long on a Letter printer", 2000, static_cast<DWORD>(maxL + 1), u"Letter",
         TableSize(DMPAPER_LETTER)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUserSize(k.width, k.length);
        WriteIni(kLangIni, kPrinter, u"Paper", k.paper);
        std::vector<POINT> sizes = List<POINT>(DC_PAPERSIZE);
        ASSERT_EQ(sizes.size(), static_cast<size_t>(model_->mrPaperCount));
        EXPECT_EQ(sizes.back().x, k.expected.x);
        EXPECT_EQ(sizes.back().y, k.expected.y);
    }
}

// The answer packs the width in the low word and the length in the high word: 2970 is 0x0B9A and
// 4318 is 0x10DE, so the pair is 0x10DE0B9A.
TEST_F(DevCapsTest, ExtentsArePackedPoints) {
    struct Case {
        const char* what;
        DWORD outputOption;
        bool multiLanguage;
        WORD capability;
        SHORT width, length;
    } cases[] = {
        {"smallest", 0, false, DC_MINEXTENT, model_->mrMinUserWidth, model_->mrMinUserLength},
        {"largest", 0, false, DC_MAXEXTENT, model_->mrMaxUserWidth, model_->mrMaxUserLength},
        {"largest with large paper", DRVOUTOPT_FINISHER1, false, DC_MAXEXTENT, 2970, 4318},
        {"smallest with the output function", DRVOUTOPT_OUTPUTFUNC, true, DC_MINEXTENT, 1000, 1430},
        {"smallest with the output function, one language", DRVOUTOPT_OUTPUTFUNC, false,
         DC_MINEXTENT, 1000, model_->mrMinUserLength},
    };
    // The output function sets the minimum width to 1000 in both its rows, but the minimum length
    // to 1430 just with MRMF_MULTILANG; without that flag the model's own length stays.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetDword(u"OutputOption", k.outputOption);
        if (k.multiLanguage)
            model_->mrModelFlags |= MRMF_MULTILANG;
        else
            model_->mrModelFlags &= ~MRMF_MULTILANG;
        POINTS extent = {-1, -1};
        DWORD packed = Caps(k.capability, &extent);
        EXPECT_EQ(extent.x, k.width);
        EXPECT_EQ(extent.y, k.length);
        EXPECT_EQ(packed & 0xFFFF, static_cast<DWORD>(k.width));
        EXPECT_EQ(packed >> 16, static_cast<DWORD>(k.length));
        EXPECT_EQ(Caps(k.capability), packed);
    }
}

TEST_F(DevCapsTest, BinsOfTheInstalledTrays) {
    // Bits 0 to 3 of trays stand for bins 273 to 276, but they build on each other: without bit 0
    // none is listed, and bits 2 and 3 need bit 1. So 0xB gives 273, 274 and 276, while 0x5 and
    // 0x9 give 273 alone. The bypass adds 289 at the end.
    struct Case {
        WORD trays, bypass;
        DWORD sourceOption;
        std::vector<WORD> bins;
        SHORT source;  // dmDefaultSource afterwards
    } cases[] = {
        {0x7, 1, 0x40, Words({7, 257, 273, 274, 275, 289}), 7},
        {0x0, 1, 0x41, Words({289}), 289},
        {0x0, 1, 0x40, Words({7, 257, 289}), 7},
        {0x0, 0, 0x40, Words({7, 257}), 7},
        {0x1, 0, 0x41, Words({7, 257, 273}), 7},
        {0x5, 0, 0x40, Words({7, 257, 273}), 7},
        {0x3, 1, 0x40, Words({7, 257, 273, 274, 289}), 7},
        {0xB, 0, 0x40, Words({7, 257, 273, 274, 276}), 7},
        {0xF, 1, 0x40, Words({7, 257, 273, 274, 275, 276, 289}), 7},
        {0x9, 0, 0x40, Words({7, 257, 273}), 7},
        // Option trays without the first: only tray 1.
        {0x6, 1, 0x40, Words({7, 257, 289}), 7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "trays " << k.trays << " bypass " << k.bypass
                                        << " source option " << k.sourceOption);
        DRVDEVMODE r = Own();
        // GetAvailableBins changes the source in the record when the one set is not on offer.
        // Without option trays, source option 0x41 takes away 7 and 257, so the source becomes
        // 289; with tray 0x1 the same option keeps both.
        r.dm.dmDefaultSource = DRVSRC_AUTO;
        r.pd.pdTrayField[DRVTRAY_OPTION] = k.trays;
        r.pd.pdTrayField[DRVTRAY_SPECIAL] = k.bypass;
        r.pd.pdSourceOption = k.sourceOption;
        BINENTRY bins[BINS_MAX];
        int count = GetAvailableBins(&core_, &r, BINS_KEY, bins);
        std::vector<WORD> codes;
        for (int i = 0; i < count; ++i) codes.push_back(bins[i].beBin);
        EXPECT_EQ(codes, k.bins);
        EXPECT_EQ(r.dm.dmDefaultSource, k.source);
        EXPECT_EQ(GetAvailableBins(&core_, &r, BINS_KEY, nullptr), count);

        // The same trays once more through the capability query, now from stored printer data and
        // without a record.
        SetTrays(k.trays, k.bypass, k.sourceOption);
        EXPECT_EQ(List<WORD>(DC_BINS), k.bins);
    }
    // A wrong key, here off by one, gives 0 bins although the record is a good one.
    DRVDEVMODE r = Own();
    EXPECT_EQ(GetAvailableBins(&core_, &r, BINS_KEY + 1, nullptr), 0);
}

TEST_F(DevCapsTest, SecondBinOnlyOnModelP90) {
    UseModel(MODEL_P90);
    // On K10 the same trays with source option 0x40 give five bins; P90 must answer 257 alone in
    // spite of them.
    SetTrays(0x3, 1, 0);
    EXPECT_EQ(List<WORD>(DC_BINS), Words({257}));
    std::vector<WCHAR> names = List<WCHAR>(DC_BINNAMES, CAP_BINNAME_CHARS);
    ASSERT_EQ(names.size(), static_cast<size_t>(CAP_BINNAME_CHARS));
    EXPECT_EQ(Entry(names, 0, CAP_BINNAME_CHARS), LangName(1067, CAP_BINNAME_CHARS));
    EXPECT_EQ(Caps(DC_ORIENTATION), 0u);
}

TEST_F(DevCapsTest, BinAndPaperNamesCutToTheirEntries) {
    SetTrays(0xF, 1, 0x40);
    // In the order of the bin codes 7, 257, 273 to 276 and 289, since an application pairs a name
    // with its code by index. The bypass ends the list, so 1066 stands behind 1071.
    const UINT binNames[] = {1065, 1067, 1068, 1069, 1070, 1071, 1066};
    std::vector<WCHAR> bins = List<WCHAR>(DC_BINNAMES, CAP_BINNAME_CHARS);
    ASSERT_EQ(bins.size(), std::size(binNames) * CAP_BINNAME_CHARS);
    for (size_t i = 0; i < std::size(binNames); ++i)
        EXPECT_EQ(Entry(bins, i, CAP_BINNAME_CHARS), LangName(binNames[i], CAP_BINNAME_CHARS));
    // The library's mark makes the first name longer than an entry.
    EXPECT_GT(LangName(1065, 100).size(), static_cast<size_t>(CAP_BINNAME_CHARS - 1));

    std::vector<WCHAR> papers = List<WCHAR>(DC_PAPERNAMES, CAP_PAPERNAME_CHARS);
    ASSERT_EQ(papers.size(), static_cast<size_t>(model_->mrPaperCount * CAP_PAPERNAME_CHARS));
    for (int i = 0; i < model_->mrPaperCount; ++i)
        EXPECT_EQ(Entry(papers, i, CAP_PAPERNAME_CHARS),
                  LangName(model_->mrPapers[i].miStrId, CAP_PAPERNAME_CHARS));
}

TEST_F(DevCapsTest, NamesInTheLanguageOfThePrinter) {
    UseModel(MODEL_K10, 0x1000);
    WriteIni(kLangIni, kPrinter, u"Language", u"LAN_EN");
    std::vector<WCHAR> bins = List<WCHAR>(DC_BINNAMES, CAP_BINNAME_CHARS);
    ASSERT_FALSE(bins.empty());
    // The expected text is loaded apart from the context, with the bare id 1065 and no language
    // bits. LoadStringW copies it into the buffer, so the library can go before the comparison.
    HMODULE english = LoadLangRes(0, 0);
    ASSERT_NE(english, nullptr);
    WCHAR text[LANG_TEXT_CHARS] = {};
    LoadStringW(english, 1065, text, LANG_TEXT_CHARS);
    FreeLangRes(0, english);
    EXPECT_EQ(Entry(bins, 0, CAP_BINNAME_CHARS),
              std::u16string(text).substr(0, CAP_BINNAME_CHARS - 1));
}

TEST_F(DevCapsTest, ResolutionsNeedTheFunctionBitForTheLastOne) {
    DRVDEVMODE r = Own();
    // An entry is a pair of equal numbers, and the answer counts pairs. Without the flag there is
    // 1 pair, 600 and 600; with it there are 2, and 300 and 300 follow.
    struct Case {
        DWORD flags;
        int pairs;  // entries of mrResolutions offered
    } cases[] = {{0, model_->mrResolutionCount - 1},
                 {DRVFUNC_ALLOW300DPI, model_->mrResolutionCount}};
    for (const Case& k : cases) {
        r.pd.pdFunctionFlags = k.flags;
        std::vector<LONG> pairs = List<LONG>(DC_ENUMRESOLUTIONS, 2, &r);
        ASSERT_EQ(pairs.size(), static_cast<size_t>(2 * k.pairs));
        for (int i = 0; i < k.pairs; ++i) {
            EXPECT_EQ(pairs[2 * i], static_cast<LONG>(model_->mrResolutions[i].miValue));
            EXPECT_EQ(pairs[2 * i + 1], pairs[2 * i]);
        }
    }
    // This model: 600 dpi alone, or 600 and 300.
    EXPECT_EQ(model_->mrResolutions[0].miValue, 600u);
    EXPECT_EQ(model_->mrResolutions[1].miValue, 300u);
}

TEST_F(DevCapsTest, ResolutionsLeaveOut1200Dpi) {
    UseModel(MODEL_C10);
    // The 1200 stands first, so it is dropped for its value and not for being last, as a missing
    // function bit would do. One pair is left.
    model_->mrResolutions[0] = {1200, 1099};
    model_->mrResolutions[1] = {600, 1098};
    model_->mrResolutionCount = 2;
    std::vector<LONG> pairs = List<LONG>(DC_ENUMRESOLUTIONS, 2);
    EXPECT_EQ(pairs, std::vector<LONG>({600, 600}));
}

TEST_F(DevCapsTest, MediaReadyByLanguage) {
    // The paper follows the sheet's language: English gives Letter, German gives A4, and the model
    // with one language gives A4 with an empty ini entry.
    struct Case {
        int defaultLanguage;  // -1: one-language model
        const char16_t* language;
        const char16_t* expected;
    } cases[] = {{-1, u"", u"A4"}, {0x1000, u"LAN_EN", u"Letter"}, {0x1000, u"LAN_DE", u"A4"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(winplat::ToUtf8(k.language));
        UseModel(MODEL_K10, k.defaultLanguage);
        WriteIni(kLangIni, kPrinter, u"Language", k.language);
        // Filled with x, so Entry's zero check proves that the answer itself clears the rest
        // behind the short text.
        std::vector<WCHAR> entry(CAP_PAPERNAME_CHARS, u'x');
        EXPECT_EQ(Caps(DC_MEDIAREADY, entry.data()), 1u);
        EXPECT_EQ(Entry(entry, 0, CAP_PAPERNAME_CHARS), k.expected);
    }
}

TEST_F(DevCapsTest, NumbersOfTheModelAndTheRecord) {
    DRVDEVMODE r = Own();
    r.dm.dmFields = 0x00012345;
    DWORD largestMemory = 0;
    for (int i = 0; i < model_->mrMemorySizeCount; ++i)
        largestMemory = std::max(largestMemory, model_->mrMemorySizes[i].miValue);
    struct Case {
        WORD capability;
        DWORD expected;
    } cases[] = {
        {DC_FIELDS, 0x00012345},
        {DC_DUPLEX, 1},
        {DC_SIZE, DRVDM_PUBLICSIZE},
        {DC_EXTRA, DRVDM_EXTRASIZE},
        {DC_VERSION, DRVDM_SPECVERSION},
        {DC_DRIVER, DRVDM_DRIVERVERSION},
        {DC_TRUETYPE, DCTT_DOWNLOAD},
        {DC_ORIENTATION, 90},
        {DC_COPIES, static_cast<DWORD>(model_->mrMaxCopies)},
        {DC_COLLATE, model_->mrCollate},
        {DC_PERSONALITY, 0},
        {DC_PRINTRATE, model_->mrPrintRate},
        {DC_PRINTRATEUNIT, model_->mrPrintRateUnit},
        {DC_PRINTERMEM, largestMemory},
        {DC_STAPLE, 1},
        {DC_PRINTRATEPPM, model_->mrPrintRatePpm},
        {DC_COLORDEVICE, model_->mrColorDevice},
    };
    for (const Case& k : cases) {
        BYTE out[16];
        std::memset(out, 0xAB, sizeof out);
        EXPECT_EQ(Caps(k.capability, out, &r), k.expected) << k.capability;
        EXPECT_EQ(out[0], 0xAB) << "nothing written for " << k.capability;
    }
    DWORD nup[3] = {0, 0, kSentinel};
    EXPECT_EQ(Caps(DC_NUP, nup), 2u);
    EXPECT_EQ(nup[0], 2u);
    EXPECT_EQ(nup[1], 4u);
    EXPECT_EQ(nup[2], kSentinel);
    // The count is 0, yet one zero word is written, which ends an empty list of names. The second
    // word must stay as it was.
    WORD files[2] = {0xFFFF, 0xFFFF};
    EXPECT_EQ(Caps(DC_FILEDEPENDENCIES, files), 0u);
    EXPECT_EQ(files[0], 0);
    EXPECT_EQ(files[1], 0xFFFF);
}

TEST_F(DevCapsTest, DuplexAndStaplingByModelAndOptions) {
    // On K30 option 0x1 gives neither function and 0x4 gives stapling alone, so in 0x9 it is the
    // 0x8 that brings both. On A30 a 1 gives duplex, so the bits must be read by model.
    struct Case {
        int model;
        DWORD sourceOption;
        DWORD duplex, staple;
    } cases[] = {
        {MODEL_C20D, 0, 1, 0},  {MODEL_A30, 0, 0, 0},    {MODEL_A30, 1, 1, 0},
        {MODEL_K30, 0x1, 0, 0}, {MODEL_K30, 0x4, 0, 1},  {MODEL_K30, 0x9, 1, 1},
        {MODEL_C10, 0x1, 0, 0}, {MODEL_K20, 0x40, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "model " << k.model << " option " << k.sourceOption);
        UseModel(k.model);
        DRVDEVMODE r = Own();
        r.pd.pdSourceOption = k.sourceOption;
        // The option goes into the record and under both value names, as A30 has a name of its
        // own; each row then holds whichever of them is read.
        SetDword(u"SourceOption", k.sourceOption);
        SetDword(u"SourceOption_A30", k.sourceOption);
        EXPECT_EQ(Caps(DC_DUPLEX, nullptr, &r), k.duplex);
        EXPECT_EQ(Caps(DC_STAPLE, nullptr, &r), k.staple);
    }
}

TEST_F(DevCapsTest, UnansweredCapabilities) {
    for (int capability : {0, 19, 20, 21, 23, 24, 34, 35, 99, 0xFFFF}) {
        BYTE out[8];
        std::memset(out, 0xAB, sizeof out);
        EXPECT_EQ(Caps(static_cast<WORD>(capability), out), kNone) << capability;
        EXPECT_EQ(out[0], 0xAB);
    }
}

TEST_F(DevCapsTest, OnlyThisDriversRecordForTheDeviceIsUsed) {
    DRVDEVMODE r = Own();
    r.dm.dmFields = 0x00012345;
    const DWORD defaults = Own().dm.dmFields;
    ASSERT_NE(defaults, r.dm.dmFields);
    EXPECT_EQ(Caps(DC_FIELDS, nullptr, &r), r.dm.dmFields);
    // A record that does not fit is passed over in silence: the query is answered on the defaults,
    // not with kNone. Each row breaks one condition alone, and a missing device name counts as not
    // fitting.
    struct Case {
        const char* what;
        void (*change)(DRVDEVMODE* r);
        const char16_t* device;
    } cases[] = {
        {"another device name", [](DRVDEVMODE*) {}, u"Another Printer"},
        {"an older driver version", [](DRVDEVMODE* x) { x->dm.dmDriverVersion = 0x350; }, kPrinter},
        {"another public size", [](DRVDEVMODE* x) { x->dm.dmSize = 212; }, kPrinter},
        {"another private size", [](DRVDEVMODE* x) { x->dm.dmDriverExtra = 0; }, kPrinter},
        {"no device name", [](DRVDEVMODE*) {}, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DRVDEVMODE changed = r;
        k.change(&changed);
        EXPECT_EQ(Caps(DC_FIELDS, nullptr, &changed, k.device), defaults);
    }
}

TEST_F(DevCapsTest, DeviceNameIsCutTo31CharactersForItsSection) {
    UseModel(MODEL_K10, 0x1000);
    // One character more than a device name field of 32 holds with its final zero. The ini section
    // has the first 31, so it is found just when the handler cuts the name the same way.
    std::u16string name(32, u'Q');
    AddPrinter({name, u"Sheet Driver"});
    WriteIni(kLangIni, name.substr(0, 31), u"Language", u"LAN_EN");
    WCHAR entry[CAP_PAPERNAME_CHARS];
    EXPECT_EQ(
        HandleDeviceCapabilities(&core_, printer_, name.data(), DC_MEDIAREADY, entry, nullptr), 1u);
    EXPECT_EQ(std::u16string(entry), u"Letter");
}

TEST_F(DevCapsTest, WithoutDeviceNameTheSectionIsTheLibrarysNoName) {
    UseModel(MODEL_K10, 0x1000);
    // A null name cannot serve as a section. The library's text 3700 takes its place, so the
    // language is stored under that text.
    WriteIni(kLangIni, LoadLangText(core_.hLangModule, 3700), u"Language", u"LAN_EN");
    WCHAR entry[CAP_PAPERNAME_CHARS];
    EXPECT_EQ(Caps(DC_MEDIAREADY, entry, nullptr, nullptr), 1u);
    EXPECT_EQ(std::u16string(entry), u"Letter");
}

TEST_F(DevCapsTest, BuffersAreWrittenOnlyWithinTheirAnswer) {
    SetTrays(0x7, 1, 0x40);
    DRVDEVMODE r = Own();
    r.pd.pdFunctionFlags = DRVFUNC_ALLOW300DPI;
    // The extents and the ready medium answer one entry whatever they
    // return.
    struct Case {
        WORD capability;
        size_t entryBytes;
        bool oneEntry;
    } cases[] = {
        {DC_PAPERS, 2, false},
        {DC_PAPERSIZE, sizeof(POINT), false},
        {DC_BINS, 2, false},
        {DC_BINNAMES, 2 * CAP_BINNAME_CHARS, false},
        {DC_PAPERNAMES, 2 * CAP_PAPERNAME_CHARS, false},
        {DC_ENUMRESOLUTIONS, 2 * sizeof(LONG), false},
        {DC_NUP, sizeof(DWORD), false},
        {DC_MEDIAREADY, 2 * CAP_PAPERNAME_CHARS, true},
        {DC_MINEXTENT, sizeof(POINTS), true},
        {DC_MAXEXTENT, sizeof(POINTS), true},
    };
    // Guard bytes on both sides of the answer. An offset of 64 also keeps its start aligned for
    // the structures written there.
    constexpr size_t kGuard = 64;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.capability);
        DWORD count = Caps(k.capability, nullptr, &r);
        ASSERT_NE(count, kNone);
        size_t entries = k.oneEntry ? 1 : count;
        std::vector<BYTE> buffer(2 * kGuard + entries * k.entryBytes, 0xAB);
        DWORD written = Caps(k.capability, buffer.data() + kGuard, &r);
        EXPECT_EQ(written, count);
        // Walks inward from both ends. For DC_NUP, 2 entries of 4 bytes make a buffer of 136, and
        // bytes 64 to 71 alone may change.
        for (size_t i = 0; i < kGuard; ++i) {
            ASSERT_EQ(buffer[i], 0xAB) << "before, at " << i;
            ASSERT_EQ(buffer[buffer.size() - 1 - i], 0xAB) << "behind, at " << i;
        }
    }
}

TEST_F(DevCapsTest, HeapFailuresGiveUnanswered) {
    DRVDEVMODE r = Own();
    size_t blocks = winplat::LiveHeapBlocks();
    struct Case {
        // Which allocation comes first depends on the record: without one the defaults need a
        // block, while a fitting record leads straight to the temporary context.
        const char* what;
        DRVDEVMODE* record;
    } cases[] = {{"the default record", nullptr}, {"the temporary context", &r}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WORD papers[MR_PAPERLIST];
        std::fill(std::begin(papers), std::end(papers), 0xABAB);
        // A 1 makes the next allocation fail and a 0 turns the failure off again, before the
        // checks and the next case.
        winplat::FailHeapAt(1);
        EXPECT_EQ(Caps(DC_PAPERS, papers, k.record), kNone);
        winplat::FailHeapAt(0);
        EXPECT_EQ(papers[0], 0xABAB);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
    }
}

TEST_F(DevCapsTest, TheSheetsLanguageLibraryIsFreed) {
    UseModel(MODEL_K10, 0x1000);
    WriteIni(kLangIni, kPrinter, u"Language", u"LAN_DAN");
    // Counted after the model and language are set, so that a difference comes from the query
    // itself.
    size_t modules = winplat::LoadedModules().size();
    EXPECT_EQ(Caps(DC_BINS), 3u);
    EXPECT_EQ(winplat::LoadedModules().size(), modules);
    EXPECT_EQ(LoadedHandle("tqlang8.dll"), nullptr);
}

// Through the module's exports, as an application asks.
TEST_F(DevCapsTest, ExportsAnswerThroughTheFrame) {
    ASSERT_NE(Load(), nullptr);
    // Fn turns an address into the type given, so each signature and calling convention must match
    // the export; the compiler cannot check them.
    auto caps = Fn<DWORD(WINAPI*)(HANDLE, LPWSTR, WORD, PVOID, PDEVMODEW)>("DrvDeviceCapabilities");
    auto convert =
        Fn<BOOL(WINAPI*)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD)>("DrvConvertDevMode");
    auto query = Fn<BOOL(WINAPI*)(HANDLE, PDEVMODEW, LPDWORD)>("DevQueryPrint");
    auto queryEx = Fn<BOOL(WINAPI*)(PDEVQUERYPRINT_INFO)>("DevQueryPrintEx");
    auto event = Fn<INT(WINAPI*)(HANDLE, HDC, INT, ULONG, PVOID, ULONG, PVOID)>("DrvDocumentEvent");
    ASSERT_TRUE(caps && convert && query && queryEx && event);
    LPWSTR name = const_cast<LPWSTR>(kPrinter);
    std::vector<WORD> papers(caps(printer_, name, DC_PAPERS, nullptr, nullptr));
    ASSERT_EQ(papers.size(), ModelPapers().size());
    caps(printer_, name, DC_PAPERS, papers.data(), nullptr);
    EXPECT_EQ(papers, ModelPapers());

    DRVDEVMODE record;
    LONG size = sizeof record;
    ASSERT_TRUE(convert(name, nullptr, &record.dm, &size, CDM_DRIVER_DEFAULT));
    EXPECT_TRUE(DmIsDriverDevMode(&record));
    // TRUE says that the query itself worked. Its verdict is in id, which starts at 0 and comes
    // back as 1758 for the default record.
    DWORD id = 0;
    EXPECT_TRUE(query(printer_, &record.dm, &id));
    EXPECT_EQ(id, 1758u);
    DEVQUERYPRINT_INFO info = {sizeof info, 1, printer_, &record.dm, nullptr, 0, 0};
    EXPECT_TRUE(queryEx(&info));
    EXPECT_EQ(event(printer_, nullptr, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr),
              DOCUMENTEVENT_SUCCESS);
}

}  // namespace
