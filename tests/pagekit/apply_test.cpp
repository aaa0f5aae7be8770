// The Apply road over a sheet of real pages and CommitSettings: the
// whole-sheet check once per Apply, a refusal that keeps the sheet and
// commits nothing, the public duplex field, the language and unit keys of
// kesllang.ini under DM_PROMPT only, the watermark after a language change,
// PSM_UNCHANGED, the Apply of a sub-sheet, and the copy out that never runs
// past the caller's record.
#include <algorithm>

#include "applyhelp_fixture.h"

namespace pagekittest {
namespace {

using namespace winplat::step;
using checkstest::kNo;
using checkstest::kYes;

// Drives the apply handling of pages in two ways: through a real sheet with scripted clicks, or by
// sending PSN_APPLY straight to a single page. Prepare sets up a state in which the whole-sheet
// check asks question 3105, and fills the committed copies with a byte pattern so that a commit
// can be told from none. The global ApplyCheckDone records that the check was made; tests that are
// not about the question set it beforehand. The later tests call CommitSettings alone and look at
// what it writes to the working record, the ini file and the caller's buffer.
constexpr char16_t kPrinterName[] = u"Kit Printer";
constexpr char16_t kLangIni[] = u"C:\\_keslc\\kesllang.ini";

// Installed as a page's own apply callback, it counts on the TestPage behind the window, so a test
// can see which pages got that far.
void CountApply(PUICONTEXT, HWND hwnd) { ++PageOf(hwnd)->applies; }

class ApplyTest : public PageKitTest {
protected:
    void SetUp() override {
        PageKitTest::SetUp();
        Prepare(MODEL_K10);
    }
    // The checks' plain state on the model, a source the trays cannot feed
    // (the whole-sheet check asks question 3105) and duplex off.
    void Prepare(int model) {
        Use(model);
        Plain();
        rec_->dm.dmDefaultSource = 258;
        rec_->pd.pdDuplexFlags = 0;
        rec_->pd.pdWatermarkOn = 1;
        rec_->pd.pdWatermarkIndex = 3;
        std::memcpy(ctx_->ucPrinterName, kPrinterName, sizeof kPrinterName);
        // Both committed copies are filled with 0x11. NothingCommitted looks for this pattern and
        // Committed compares with the live records, so a test can tell the two outcomes apart.
        std::memset(&ctx_->ucCommittedDevMode, 0x11, sizeof(DRVDEVMODE));
        std::memset(&ctx_->ucCommittedExt, 0x11, sizeof(UIEXTREC));
        // The snapshot comes after all the changes above. A test that changes the records further
        // before opening a page takes it again, as the sub-sheet test does.
        Snapshot();
    }
    void MakePages(std::initializer_list<DWORD> templates) {
        pages_.clear();
        descs_.clear();
        pages_.reserve(templates.size());
        for (DWORD id : templates) {
            pages_.emplace_back();
            pages_.back().def.pgTemplateId = id;
            pages_.back().def.pgApply = CountApply;
        }
        // The descriptions are made in a second pass, when pages_ has its final size. Each is
        // given the address of its page, and a vector that still grew could move the pages away
        // from those addresses.
        size_t i = 0;
        for (DWORD id : templates) descs_.push_back(SheetPage(id, &pages_[i++]));
    }

public:
    bool Committed() const {
        return std::memcmp(&ctx_->ucCommittedDevMode, rec_.get(), sizeof(DRVDEVMODE)) == 0 &&
               std::memcmp(&ctx_->ucCommittedExt, ext_.get(), sizeof(UIEXTREC)) == 0;
    }
    bool NothingCommitted() const {
        DRVDEVMODE fill;
        std::memset(&fill, 0x11, sizeof fill);
        return std::memcmp(&ctx_->ucCommittedDevMode, &fill, sizeof fill) == 0;
    }
    std::vector<int> Applies() const {
        std::vector<int> out;
        for (const TestPage& p : pages_) out.push_back(p.applies);
        return out;
    }

protected:
    static std::u16string IniValue(const std::u16string& key) {
        WCHAR text[64];
        // The default text marks a key that is missing, which is how the tests see that nothing
        // was written.
        GetPrivateProfileStringW(kPrinterName, key.c_str(), u"<none>", text, 64, kLangIni);
        return text;
    }
    // Applies the page directly, as its frame does on PSN_APPLY.
    LRESULT Apply(HWND page) {
        // The 1 is the notification's lParam, which for PSN_APPLY means that OK was pressed and
        // not Apply.
        PSHNOTIFY n{{nullptr, 0, static_cast<UINT>(PSN_APPLY)}, 1};
        SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        // A dialog procedure passes the answer to a notification through DWLP_MSGRESULT; the
        // return value of SendMessage does not carry it.
        return GetWindowLongPtrW(page, DWLP_MSGRESULT);
    }

    std::vector<TestPage> pages_;
    std::vector<PROPSHEETPAGEW> descs_;
};

// Every page made, back on the first, then OK.
std::vector<winplat::ModalStep> VisitAllThen(std::vector<winplat::ModalStep> rest) {
    // A property sheet creates a page when it is first shown and sends PSN_APPLY to created pages
    // only. Without these visits pages 1 and 2 would take no part in the OK.
    std::vector<winplat::ModalStep> steps = {Choose(ID_PSTABCONTROL, 1), Choose(ID_PSTABCONTROL, 2),
                                             Choose(ID_PSTABCONTROL, 0)};
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

TEST_F(ApplyTest, TheWholeSheetCheckRunsOncePerApplyAndEveryPageCommits) {
    MakePages({16, 27, 33});
    // One answer is enough for three pages: the first page to apply asks, and the others find the
    // check already made.
    Script({kYes});
    EXPECT_EQ(RunSheet(descs_, VisitAllThen({Click(IDOK)})), 1);
    EXPECT_EQ(Messages(), (std::vector<checkstest::Shown>{checkstest::Q(3105)}));
    EXPECT_EQ(Applies(), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(Committed());
    EXPECT_FALSE(ApplyCheckDone == FALSE) << "set until the next page is left";
    EXPECT_EQ(ctx_->ucFlags & (UCF_CHANGED | UCF_DEVICECHANGED), UCF_CHANGED | UCF_DEVICECHANGED);
}

TEST_F(ApplyTest, EachPageSendsUnchangedToItsSheet) {
    MakePages({16, 27, 33});
    Script({kYes});
    std::vector<HWND> sheets;
    // The plus sign turns the lambda into a plain function pointer. That allows no captures, so
    // the vector is passed through the void pointer.
    auto note = +[](HWND sheet, void* out) {
        static_cast<std::vector<HWND>*>(out)->push_back(sheet);
        // Recording starts after the page visits and just before OK, which keeps the messages of
        // the visits out of the list.
        winplat::RecordMessages(sheet);
    };
    RunSheet(descs_, VisitAllThen({Call(note, &sheets), Click(IDOK)}));
    std::vector<winplat::RecordedMessage> seen = winplat::RecordedMessages();
    winplat::StopRecordingMessages();
    winplat::ClearRecordedMessages();
    ASSERT_EQ(sheets.size(), 1u);
    std::vector<WPARAM> unchanged;
    for (const auto& m : seen)
        if (m.hwnd == sheets[0] && m.message == PSM_UNCHANGED) unchanged.push_back(m.wParam);
    std::vector<WPARAM> want;
    // The expected order is that of the pages, one message for each, with the page's own window in
    // wParam.
    for (const TestPage& p : pages_) want.push_back(reinterpret_cast<WPARAM>(p.hwnd));
    EXPECT_EQ(unchanged, want);
}

TEST_F(ApplyTest, ARefusalKeepsTheSheetOpenAndCommitsNothing) {
    MakePages({16, 27, 33});
    // The first OK is refused and the second accepted. The step between them records what the
    // sheet looks like after the refusal.
    Script({kNo, kYes});
    struct State {
        ApplyTest* test;
        bool open = false, nothing = false;
        std::vector<int> applies;
    } state{this};
    auto look = +[](HWND sheet, void* p) {
        auto* s = static_cast<State*>(p);
        s->open = IsWindow(sheet) && IsWindowVisible(sheet);
        s->nothing = s->test->NothingCommitted();
        s->applies = s->test->Applies();
    };
    EXPECT_EQ(RunSheet(descs_, VisitAllThen({Click(IDOK), Call(look, &state), Click(IDOK)})), 1);
    EXPECT_TRUE(state.open);
    EXPECT_TRUE(state.nothing);
    // The check comes before the pages' own callbacks, so a refusal leaves the counts at zero, the
    // first page's included.
    EXPECT_EQ(state.applies, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Messages(),
              (std::vector<checkstest::Shown>{checkstest::Q(3105), checkstest::Q(3105)}))
        << "the second OK leaves the page first and checks again";
    EXPECT_EQ(Applies(), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(Committed());
}

TEST_F(ApplyTest, ARefusedCheckOfADirectApplyLeavesTheFlagsAlone) {
    TestPage page;
    page.def.pgApply = CountApply;
    HWND dlg = Open(16, &page);
    ASSERT_NE(dlg, nullptr);
    Script({kNo});
    EXPECT_EQ(Apply(dlg), PSNRET_INVALID);
    EXPECT_EQ(page.applies, 0);
    EXPECT_EQ(ctx_->ucFlags, 0u);
    EXPECT_TRUE(NothingCommitted());
    // Reading the messages also empties the list, so the comparison below covers the second Apply
    // alone.
    Messages();
    // No page is left between the two direct calls, so the check still counts as made and is not
    // repeated. In a real sheet the second OK leaves the page first and therefore asks again.
    EXPECT_EQ(Apply(dlg), PSNRET_NOERROR) << "the check was made for this Apply";
    EXPECT_EQ(Messages(), std::vector<checkstest::Shown>{});
    EXPECT_TRUE(Committed());
}

TEST_F(ApplyTest, PagesWithoutTheChangedFlagLeaveIt) {
    TestPage page;
    page.def.pgFlags = PGF_NOCHANGEDFLAG;
    HWND dlg = Open(33, &page);
    ASSERT_NE(dlg, nullptr);
    // The check is marked as made, so this Apply asks nothing and needs no scripted answer.
    ApplyCheckDone = TRUE;
    EXPECT_EQ(Apply(dlg), PSNRET_NOERROR);
    EXPECT_EQ(ctx_->ucFlags, static_cast<DWORD>(UCF_DEVICECHANGED));
}

TEST_F(ApplyTest, PublicDuplexFollowsOrientationTwoUpAndBinding) {
    // Only duplex value 1 gives a two-sided result here; 0 and 2 give simplex. Portrait with edge
    // 1 is horizontal. Edge 3, landscape, and a 1x2 or 2x1 grid with pdNupOn equal to 1 each flip
    // that once: landscape, 1x2 and edge 1 are two flips and horizontal again. A 2x2 grid or
    // another pdNupOn value flips nothing.
    const struct {
        BYTE duplex;
        SHORT orientation;
        BYTE nupOn, columns, rows;
        BYTE bind;
        SHORT want;
    } cases[] = {
        {0, 1, 0, 1, 1, 1, DMDUP_SIMPLEX},    {2, 2, 1, 1, 2, 3, DMDUP_SIMPLEX},
        {1, 1, 0, 1, 1, 1, DMDUP_HORIZONTAL}, {1, 1, 0, 1, 1, 3, DMDUP_VERTICAL},
        {1, 1, 1, 1, 2, 1, DMDUP_VERTICAL},   {1, 1, 1, 2, 1, 3, DMDUP_HORIZONTAL},
        {1, 2, 0, 1, 1, 1, DMDUP_VERTICAL},   {1, 2, 0, 1, 1, 3, DMDUP_HORIZONTAL},
        {1, 2, 1, 1, 2, 1, DMDUP_HORIZONTAL}, {1, 2, 1, 1, 2, 3, DMDUP_VERTICAL},
        {1, 2, 1, 2, 2, 1, DMDUP_VERTICAL},   {1, 2, 0, 1, 2, 1, DMDUP_VERTICAL},
        {1, 1, 2, 1, 2, 1, DMDUP_HORIZONTAL},
    };
    for (const auto& c : cases) {
        Prepare(MODEL_K10);
        PRIVDEVMODE& pd = rec_->pd;
        pd.pdDuplexFlags = c.duplex;
        rec_->dm.dmOrientation = c.orientation;
        pd.pdNupOn = c.nupOn;
        pd.pdNupColumns = c.columns;
        pd.pdNupRows = c.rows;
        pd.pdBindEdge = c.bind;
        CommitSettings(ctx_.get());
        // The result is read from the working record, because that is where the commit puts the
        // public field.
        EXPECT_EQ(rec_->dm.dmDuplex, c.want)
            << "duplex " << int(c.duplex) << " orientation " << c.orientation << " n-up "
            << int(c.nupOn) << " " << int(c.columns) << "x" << int(c.rows) << " bind "
            << int(c.bind);
    }
}

TEST_F(ApplyTest, LanguageKeysAreWrittenOnlyUnderPrompt) {
    // Two conditions must hold together: the DM_PROMPT bit, alone or with other bits, and
    // UCF_USABLE. The last case has the prompt without the flag and writes nothing.
    const struct {
        DWORD mode;
        DWORD flags;
        bool written;
    } cases[] = {
        {DM_PROMPT, UCF_USABLE, true}, {DM_PROMPT | DM_COPY, UCF_USABLE, true},
        {DM_COPY, UCF_USABLE, false},  {0, UCF_USABLE, false},
        {DM_PROMPT, 0, false},
    };
    for (const auto& c : cases) {
        Prepare(MODEL_K10);
        // The file is removed for each case, or keys written by an earlier one would be found in a
        // case that writes none.
        DeleteFileW(kLangIni);
        ctx_->ucMode = c.mode;
        ctx_->ucFlags = c.flags;
        ctx_->ucLangCode = ctx_->ucNewLangCode = 0x1000;
        ctx_->ucDlgLangCode = 0x3000;
        // The old, new and dialog values differ on purpose. The old 0x2 would read as mm, so the
        // expected inch under Unit shows that the new flags are what gets written.
        ctx_->ucUnitFlags = 0x2;
        ctx_->ucNewUnitFlags = 0x1 | 0x80;
        ctx_->ucDlgUnitFlags = 0x40;
        CommitSettings(ctx_.get());
        std::string what = "mode " + std::to_string(c.mode) + " flags " + std::to_string(c.flags);
        if (!c.written) {
            EXPECT_EQ(IniValue(u"Language"), u"<none>") << what;
            continue;
        }
        EXPECT_EQ(IniValue(u"Language"), u"LAN_DE") << what;
        EXPECT_EQ(IniValue(u"Paper"), u"A4") << what;
        EXPECT_EQ(IniValue(u"Unit"), u"inch") << what;
        EXPECT_EQ(IniValue(u"DuplexUnit"), u"mm") << what;
        EXPECT_EQ(IniValue(u"UserSzUnit"), u"inch") << what;
    }
    Prepare(MODEL_K10);
    ctx_->ucMode = DM_PROMPT;
    ctx_->ucFlags = UCF_USABLE;
    // The last case deleted the file and wrote nothing, so the keys read below come from this
    // commit. The bits are the opposite of those above, and Unit and DuplexUnit change places
    // accordingly.
    ctx_->ucNewUnitFlags = 0x2 | 0x40;
    CommitSettings(ctx_.get());
    EXPECT_EQ(IniValue(u"Language"), u"LAN_EN");
    EXPECT_EQ(IniValue(u"Paper"), u"Letter");
    EXPECT_EQ(IniValue(u"Unit"), u"mm");
    EXPECT_EQ(IniValue(u"DuplexUnit"), u"inch");
    EXPECT_EQ(IniValue(u"UserSzUnit"), u"mm");
}

TEST_F(ApplyTest, ANewLanguageSwitchesTheWatermarkOff) {
    // The first code equals the current language and keeps the watermark; the second is a change
    // and clears both the switch and the index.
    for (DWORD newLanguage : {0x0000u, 0x2000u}) {
        Prepare(MODEL_K10);
        TestPage page;
        HWND dlg = Open(32, &page);
        ASSERT_NE(dlg, nullptr);
        ApplyCheckDone = TRUE;
        ctx_->ucNewLangCode = newLanguage;
        EXPECT_EQ(Apply(dlg), PSNRET_NOERROR);
        bool kept = newLanguage == ctx_->ucLangCode;
        // The committed copy is checked and not the working record, so the watermark must have
        // been switched off before the copy was made.
        EXPECT_EQ(ctx_->ucCommittedDevMode.pd.pdWatermarkOn, kept ? 1 : 0) << newLanguage;
        EXPECT_EQ(ctx_->ucCommittedDevMode.pd.pdWatermarkIndex, kept ? 3 : 0) << newLanguage;
    }
}

TEST_F(ApplyTest, ASubSheetsApplyWritesTheLevelBelow) {
    DRVDEVMODE below;
    UIEXTREC belowExt;
    // The level below has a pattern of its own, so the equality checked after the Apply can only
    // come from copying the current records down.
    std::memset(&below, 0x22, sizeof below);
    std::memset(&belowExt, 0x22, sizeof belowExt);
    ctx_->ucDevModeStack[0] = &below;
    ctx_->ucExtStack[0] = &belowExt;
    ctx_->ucDevModeStack[1] = rec_.get();
    ctx_->ucExtStack[1] = ext_.get();
    // A top of 1 makes the page part of a sub-sheet: its records are level 1, and level 0 is where
    // its Apply has to write.
    ctx_->ucStackTop = 1;
    rec_->pd.pdDuplexFlags = 1;
    // With duplex flag 1 a commit would replace the 7 with a regular duplex value. The 7 still
    // standing afterwards shows that no commit ran.
    rec_->dm.dmDuplex = 7;
    Snapshot();
    TestPage page;
    page.def.pgApply = CountApply;
    HWND dlg = Open(28, &page);
    ASSERT_NE(dlg, nullptr);
    ApplyCheckDone = TRUE;
    EXPECT_EQ(Apply(dlg), PSNRET_NOERROR);
    EXPECT_EQ(page.applies, 1);
    EXPECT_EQ(std::memcmp(&below, rec_.get(), sizeof below), 0);
    EXPECT_EQ(std::memcmp(&belowExt, ext_.get(), sizeof belowExt), 0);
    EXPECT_EQ(rec_->dm.dmDuplex, 7) << "no commit in a sub-sheet";
    EXPECT_TRUE(NothingCommitted());
    // The records of level 0 are locals of this test while the context lives on in the fixture, so
    // the pointers are taken out before the locals go.
    ctx_->ucDevModeStack[0] = ctx_->ucDevModeStack[1] = nullptr;
    ctx_->ucExtStack[0] = ctx_->ucExtStack[1] = nullptr;
}

// The caller's output record takes at most its own size; without a size, a
// whole settings record.
TEST_F(ApplyTest, TheCopyOutNeverRunsPastTheCallersRecord) {
    constexpr size_t kRecord = sizeof(DRVDEVMODE);
    static_assert(kRecord == 2816);
    // The 64 bytes behind a whole record are there to show a copy that runs on too far.
    constexpr size_t kBuffer = kRecord + 64;
    // The size counts as a limit and not as the amount: 100 copies 100 bytes, 5000 is cut to the
    // 2816 of the record, and 0 stands for a whole record. Without DM_COPY nothing is copied, even
    // though a buffer is given.
    const struct {
        DWORD mode;
        DWORD size;
        size_t copied;
    } cases[] = {
        {DM_COPY, 0, kRecord},       {DM_COPY, 100, 100},      {DM_COPY, 220, 220},
        {DM_COPY, kRecord, kRecord}, {DM_COPY, 5000, kRecord}, {DM_PROMPT, 0, 0},
    };
    for (const auto& c : cases) {
        Prepare(MODEL_K10);
        std::vector<BYTE> out(kBuffer, 0xEE);
        ctx_->ucMode = c.mode;
        ctx_->ucFlags = UCF_USABLE;
        ctx_->ucOutDevMode = reinterpret_cast<PDRVDEVMODE>(out.data());
        ctx_->ucOutSize = c.size;
        CommitSettings(ctx_.get());
        // The record is looked at after the commit, which may itself have updated fields such as
        // dmDuplex.
        const BYTE* record = reinterpret_cast<const BYTE*>(rec_.get());
        std::string what = "size " + std::to_string(c.size);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + c.copied, record)) << what;
        // From the end of the expected copy onward the fill must be intact, which covers the rest
        // of a short buffer as well as the bytes behind the record.
        EXPECT_TRUE(std::all_of(out.begin() + c.copied, out.end(), [](BYTE b) {
            return b == 0xEE;
        })) << what;
    }
    // The pointer still refers to the buffer of the last case, which ended with the loop.
    ctx_->ucOutDevMode = nullptr;
}

}  // namespace
}  // namespace pagekittest
