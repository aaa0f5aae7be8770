// The document sheets: the pages a sheet gets and their descriptions, the
// host's reasons, the result record and its delivery, and the paths without
// a window.
#include <cstring>
#include <vector>

#include "sheets_fixture.h"

namespace {

using namespace conftest;
using namespace winplat::step;

// Catalogue indexes of a model record's document list and their templates.
constexpr WORD kQualityPage = 1, kBasicPage = 0, kLayoutPage = 9;

// Gives the template ids in the order the host was handed the pages, so one vector comparison
// checks both the choice of pages and their order.
std::vector<DWORD> Templates(const RecordingHost& h) {
    std::vector<DWORD> ids;
    for (const AddedPage& p : h.pages) ids.push_back(p.dlgId());
    return ids;
}

// A current record of the driver with a mark in dmCopies.
std::vector<BYTE> CurrentRecord(short copies) {
    // The bytes start as zeros, so two calls with the same mark compare equal byte for byte. Tests
    // rely on that to show a buffer was left alone: they compare it with a fresh record carrying
    // the same mark.
    std::vector<BYTE> bytes(sizeof(DRVDEVMODE));
    auto* r = reinterpret_cast<DRVDEVMODE*>(bytes.data());
    // The version, the public size and the private size set this record apart from the zeroed ones
    // that the DESTROY tests treat as stale.
    r->dm.dmSpecVersion = DRVDM_SPECVERSION;
    r->dm.dmSize = DRVDM_PUBLICSIZE;
    r->dm.dmDriverExtra = DRVDM_EXTRASIZE;
    r->dm.dmCopies = copies;
    return bytes;
}

// The cases differ only in bit 0x01 of SourceOption. With 0x41, template 28 with title 1913
// appears between 27 and 29; with 0x40 it is left out and the pages behind it move up without
// changing their order.
TEST_F(SheetsTest, K10DocumentSheetPagesInListOrderWithTitlesAndFlags) {
    struct Case {
        DWORD sourceOption;
        std::vector<DWORD> templates;
        std::vector<DWORD> titles;
    } cases[] = {
        {0x40, {48, 16, 27, 29, 30, 31, 33}, {1907, 1905, 1912, 1914, 1915, 1916, 1927}},
        {0x41, {48, 16, 27, 28, 29, 30, 31, 33}, {1907, 1905, 1912, 1913, 1914, 1915, 1916, 1927}},
    };
    UseModel(MODEL_K10);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sourceOption);
        // The option has to be set before INIT, because the pages are compared straight after that
        // call.
        SetDword(u"SourceOption", k.sourceOption);
        DOCUMENTPROPERTYHEADER header = Header(0);
        RecordingHost h(TestDocumentSheets, &header);
        ASSERT_EQ(h.Call(PROPSHEETUI_REASON_INIT), 1);
        EXPECT_EQ(Templates(h), k.templates);
        PUICONTEXT c = h.Context();
        ASSERT_NE(c, nullptr);
        // INIT leaves the context pointer in the host's UserData, where the calls for later
        // reasons can find it.
        EXPECT_EQ(h.info.UserData, reinterpret_cast<ULONG_PTR>(c));
        EXPECT_EQ(h.info.Result, 0u);
        // The start page counts from one: template 16 has index 1 in the list, which gives 2. It
        // is the same page that has the callback in the loop below, where i counts from zero.
        EXPECT_EQ(h.start, 2) << "the Basic page, second of the pages kept";
        for (size_t i = 0; i < h.pages.size(); ++i) {
            const PROPSHEETPAGEW& p = h.pages[i].copy;
            SCOPED_TRACE(i);
            // The callback flag and the callback pointer have to go together, since a property
            // sheet ignores pfnCallback on a page without PSP_USECALLBACK.
            DWORD flags = PSP_USETITLE | PSP_HASHELP | (i == 1 ? PSP_USECALLBACK : 0);
            EXPECT_EQ(p.dwFlags, flags);
            EXPECT_EQ(p.pfnCallback != nullptr, i == 1);
            EXPECT_EQ(p.dwSize, PROPSHEETPAGEW_V1_SIZE);
            EXPECT_EQ(p.hInstance, core_.hCtlModule);
            EXPECT_EQ(p.pfnDlgProc, PagePlaceholderProc);
            // A page's dialog procedure receives its description in WM_INITDIALOG, so lParam is
            // the way the context reaches it.
            EXPECT_EQ(p.lParam, reinterpret_cast<LPARAM>(c));
            EXPECT_EQ(h.pages[i].title, Title(k.titles[i]));
            EXPECT_LE(h.pages[i].title.size(), 31u);
        }
        // The reference points into the context itself, so it is good only as long as the context
        // lives.
        EXPECT_EQ(c->ucWatermarkCountRef, &c->ucWatermarkCount);
        EXPECT_NE(c->ucWatermarkDraw, nullptr);
        EXPECT_EQ(c->ucEditWatermark, c->ucWatermarkList);
        // The release already clears UserData, so the DESTROY after it has to succeed with no
        // context to work on.
        h.ReleaseAll();
        EXPECT_EQ(h.info.UserData, 0u) << "the release let go of the context";
        EXPECT_EQ(h.Call(PROPSHEETUI_REASON_DESTROY), 1);
    }
}

// The layout choice shows in both places: flag 0 gives template 64 and flag 1 gives 68, in the
// table and in the descriptions. The Basic page differs, for on the P90 its description gets 129
// while the table keeps 16. The P90's page also comes without the help flag.
TEST_F(SheetsTest, ModelsChooseTheirTemplates) {
    struct Case {
        int model;
        DWORD layoutFlags;
        std::vector<DWORD> templates;  // of the descriptions
        DWORD tableFirst, tableLast;   // the page table's first and last templates after
        DWORD flags;                   // of a page without callback
    } cases[] = {
        {MODEL_P90, 0, {48, 129, 64}, 48, 64, PSP_USETITLE},
        {MODEL_P90, 1, {48, 129, 68}, 48, 68, PSP_USETITLE},
        {MODEL_K30, 1, {48, 16, 68}, 48, 68, PSP_USETITLE | PSP_HASHELP},
        {MODEL_K30, 0, {48, 16, 64}, 48, 64, PSP_USETITLE | PSP_HASHELP},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.model * 10 + k.layoutFlags);
        UseModel(k.model);
        // The count has to agree with the list, as the copy below replaces only the first three
        // entries.
        model_->mrDocPageCount = 3;
        WORD list[] = {kQualityPage, kBasicPage, kLayoutPage};
        std::memcpy(model_->mrDocPages, list, sizeof list);
        model_->mrLayoutFlags = k.layoutFlags;
        // The table is built after the list and the flags are changed, since the checks below
        // expect both to show in it.
        BuildTable();
        DOCUMENTPROPERTYHEADER header = Header(0);
        RecordingHost h(TestDocumentSheets, &header);
        ASSERT_EQ(h.Call(PROPSHEETUI_REASON_INIT), 1);
        EXPECT_EQ(Templates(h), k.templates);
        EXPECT_EQ(table_->ptDoc.plDlgIds[0], k.tableFirst);
        EXPECT_EQ(table_->ptDoc.plDlgIds[1], 16u) << "the Basic page stays 16 in the table";
        EXPECT_EQ(table_->ptDoc.plDlgIds[2], k.tableLast);
        // Page 0 is not the Basic page, so no callback flag gets in the way and the comparison
        // shows just the model's choice about help.
        EXPECT_EQ(h.pages[0].copy.dwFlags, k.flags);
        h.ReleaseAll();
        h.Call(PROPSHEETUI_REASON_DESTROY);
    }
}

TEST_F(SheetsTest, InfoHeaderNamesThePrinterWithTheHostsIcon) {
    DOCUMENTPROPERTYHEADER header = Header(0);
    RecordingHost h(TestDocumentSheets, &header);
    PROPSHEETUI_INFO_HEADER info{};
    // A nonzero handle goes in first, so that the null expected below proves the call wrote the
    // field. With a null instance the icon id refers to the host library's own icons.
    info.hInst = reinterpret_cast<HINSTANCE>(1);
    // No INIT came before this call, so the answer must not depend on a context.
    EXPECT_EQ(h.Call(PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&info)), 1);
    EXPECT_EQ(info.Flags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
    EXPECT_EQ(std::u16string(info.pTitle), kPrinter);
    EXPECT_EQ(info.hInst, nullptr);
    EXPECT_EQ(info.IconID, static_cast<ULONG_PTR>(IDI_CPSUI_PRINTER));
    EXPECT_EQ(h.Call(PROPSHEETUI_REASON_GET_ICON), -1) << "another reason";
}

// One refused page fails the whole sheet. A copy of the committed record would change the output
// marked 77, and the missing ini file shows that closing did not save either.
TEST_F(SheetsTest, RefusedPageAtInitNeitherSavesNorCopiesOut) {
    // Before and after the start page (the second page) was added.
    for (unsigned long refused : {1ul, 2ul, 4ul}) {
        SCOPED_TRACE(refused);
        std::vector<BYTE> out = CurrentRecord(77);
        DOCUMENTPROPERTYHEADER header = Header(DM_PROMPT | DM_COPY, out.data());
        winplat::RefuseSheetPageAt(refused);
        DWORD result = 0;
        // The list of actions is empty because the sheet is expected to fail before there is
        // anything to click.
        EXPECT_LT(RunSheet(TestDocumentSheets, &header, {}, &result), 0);
        EXPECT_EQ(out, CurrentRecord(77)) << "nothing copied out";
        EXPECT_FALSE(HostFileExists(kLangIni)) << "nothing saved";
        winplat::ClearModalScripts();
    }
}

// A failed INIT still leaves its context in UserData with UCF_USABLE cleared. The DESTROY that
// follows needs the pointer to finish the clean-up.
TEST_F(SheetsTest, RefusedPageAnswersInitWithFailureAndMarksTheContext) {
    for (size_t refused : {1u, 3u}) {
        SCOPED_TRACE(refused);
        DOCUMENTPROPERTYHEADER header = Header(DM_COPY);
        RecordingHost h(TestDocumentSheets, &header);
        h.refuseAt = refused;
        EXPECT_EQ(h.Call(PROPSHEETUI_REASON_INIT), -1);
        auto* c = reinterpret_cast<PUICONTEXT>(h.info.UserData);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ucFlags & UCF_USABLE, 0u);
        h.ReleaseAll();
        // With the first page refused, the start page was never added, so the release leaves
        // UserData set until DESTROY. With the third refused, the start page was already in, and
        // its release clears UserData.
        EXPECT_EQ(h.info.UserData != 0, refused == 1) << "only a start page added lets go";
        EXPECT_EQ(h.Call(PROPSHEETUI_REASON_DESTROY), 1);
        EXPECT_EQ(h.info.UserData, 0u);
    }
}

TEST_F(SheetsTest, NoSheetInfoAndModeZeroGivesTheRecordSize) {
    DOCUMENTPROPERTYHEADER header = Header(0);
    // The 5 is a wrong size that the call has to overwrite. The 2816 expected is the full record,
    // the 220 public and 2596 private bytes used in CopyOutTakesTheSmallerSizes.
    header.cbOut = 5;
    EXPECT_EQ(HandleDocumentPropertySheets(&host_, nullptr, reinterpret_cast<LPARAM>(&header)),
              2816);
    EXPECT_EQ(header.cbOut, 2816u);
    EXPECT_EQ(HandleDocumentPropertySheets(&host_, nullptr, 0), -1) << "no header";
}

TEST_F(SheetsTest, DestroyGivesAStaleOutputRecordThePrintersDefaults) {
    DRVDEVMODE defaults{};
    GetPrinterDefaultDevMode(&core_, &defaults, kPrinter, printer_);
    const auto* expected = reinterpret_cast<const BYTE*>(&defaults);
    struct Case {
        // The buffer is the memory really there and cbOut is what the caller states. With cbOut 0
        // the full 2816 bytes are still written, while 188 and 60 cut the record off at that
        // length.
        size_t buffer;
        DWORD cbOut;
    } cases[] = {{2816, 0}, {2816, 2816}, {188, 188}, {60, 60}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.buffer * 10000 + k.cbOut);
        std::vector<BYTE> out(k.buffer);
        auto* record = reinterpret_cast<DEVMODEW*>(out.data());
        // dmSize sits at offset 68 of the structure, past the end of the 60-byte buffer, so it is
        // set only in the larger ones. The other fields stay zero, which keeps the record from
        // being current.
        if (k.buffer >= 188) record->dmSize = 188;
        DOCUMENTPROPERTYHEADER header = Header(DM_COPY, out.data(), nullptr, k.cbOut);
        RecordingHost h(TestDocumentSheets, &header);
        // DESTROY comes without an INIT, so the defaults have to be made without a context.
        EXPECT_EQ(h.Call(PROPSHEETUI_REASON_DESTROY), 1);
        EXPECT_EQ(h.reported, (std::vector<LPARAM>{CPSUI_OK}));
        EXPECT_EQ(std::memcmp(out.data(), expected, k.buffer), 0);
    }
}

TEST_F(SheetsTest, DestroyLeavesACurrentOrMissingRecordAndStillReportsOk) {
    std::vector<BYTE> out = CurrentRecord(5);
    // The same buffer serves the first round and the comparison after the loop, so a write in
    // either round would show there.
    for (void* record : {static_cast<void*>(out.data()), static_cast<void*>(nullptr)}) {
        DOCUMENTPROPERTYHEADER header = Header(DM_COPY, record);
        RecordingHost h(TestDocumentSheets, &header);
        EXPECT_EQ(h.Call(PROPSHEETUI_REASON_DESTROY), 1);
        EXPECT_EQ(h.reported, (std::vector<LPARAM>{CPSUI_OK}));
        EXPECT_EQ(h.info.Result, 0u) << "no context: nothing stored";
    }
    EXPECT_EQ(out, CurrentRecord(5));
}

// Copying depends on the mode and not on the button: Cancel with DM_COPY delivers a record as
// well, and OK without DM_COPY delivers none. The button decides only the result.
TEST_F(SheetsTest, OkAndCancelThroughTheHostDeliverTheRecord) {
    struct Case {
        int button;
        DWORD mode;
        DWORD result;
        bool copied;
    } cases[] = {
        {IDOK, DM_PROMPT | DM_COPY, CPSUI_OK, true},
        {IDCANCEL, DM_PROMPT | DM_COPY, CPSUI_CANCEL, true},
        {IDOK, DM_PROMPT, CPSUI_OK, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.button * 100 + k.mode);
        std::vector<BYTE> out = CurrentRecord(77);
        DOCUMENTPROPERTYHEADER header = Header(k.mode, out.data(), nullptr, 2816);
        PUICONTEXT seen = nullptr;
        // The unary plus turns the lambda into a plain function pointer, so it can't capture
        // anything and receives the address of seen as its context argument. It is scripted ahead
        // of the click because the page is gone once the sheet closes.
        auto check = +[](HWND sheet, void* context) {
            HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            *static_cast<PUICONTEXT*>(context) =
                reinterpret_cast<PUICONTEXT>(GetWindowLongPtrW(page, DWLP_USER));
        };
        // The sentinel differs from the results expected, so a result that nobody stored would be
        // noticed.
        DWORD result = kSentinel;
        EXPECT_EQ(
            RunSheet(TestDocumentSheets, &header, {Call(check, &seen), Click(k.button)}, &result),
            static_cast<LONG>(k.result));
        EXPECT_NE(seen, nullptr) << "the start page holds the context";
        EXPECT_EQ(result, k.result) << "the SET_RESULT after the release stores nothing";
        EXPECT_EQ(out != CurrentRecord(77), k.copied);
        if (k.copied) {
            EXPECT_NE(DmIsDriverDevMode(reinterpret_cast<DRVDEVMODE*>(out.data())), 0);
        }
        EXPECT_TRUE(winplat::ModalFailures().empty());
    }
}

TEST_F(SheetsTest, AnOutputSmallerThanTheRecordGetsItsFirstBytesOnly) {
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        std::vector<BYTE> out(188);
        DOCUMENTPROPERTYHEADER header = Header(DM_PROMPT | DM_COPY, out.data(), nullptr, 188);
        EXPECT_GE(RunSheet(TestDocumentSheets, &header, {Click(button)}), 0);
        // The buffer is shorter than a whole DEVMODEW, so only fields within its first 188 bytes
        // may be read through this pointer.
        const auto* record = reinterpret_cast<const DEVMODEW*>(out.data());
        // The size field describes the full public part even though the buffer ends earlier: the
        // bytes are cut off, and the header is not adjusted to the cut.
        EXPECT_EQ(record->dmSize, DRVDM_PUBLICSIZE) << "the committed record's first bytes";
        EXPECT_EQ(std::u16string(record->dmDeviceName), kPrinter);
    }
}

// The two settings are independent. DM_USER_DEFAULT alone takes the lock away, and DM_NOPERMISSION
// alone takes the right to change, so both together give an unlocked context that may not be
// changed.
TEST_F(SheetsTest, LockAndPermissionFollowTheMode) {
    struct Case {
        DWORD mode;
        bool locked;
        BOOL mayChange;
    } cases[] = {
        {0, true, 1},
        {DM_USER_DEFAULT, false, 1},
        {DM_NOPERMISSION, true, 0},
        {DM_NOPERMISSION | DM_USER_DEFAULT, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        DOCUMENTPROPERTYHEADER header = Header(k.mode);
        RecordingHost h(TestDocumentSheets, &header);
        ASSERT_EQ(h.Call(PROPSHEETUI_REASON_INIT), 1);
        PUICONTEXT c = h.Context();
        EXPECT_EQ((c->ucFlags & UCF_LOCKED) != 0, k.locked);
        EXPECT_EQ(c->ucMayChange, k.mayChange);
        h.ReleaseAll();
        h.Call(PROPSHEETUI_REASON_DESTROY);
    }
}

// An index at or above the count falls back to entry 0: with a count of 3, index 2 is kept and 3
// becomes 0. A count of 0 still gives entry 0 as long as there is a list, so a list needs room for
// at least one entry. Only a missing list gives null.
TEST_F(SheetsTest, WatermarkChoiceNeverLeavesTheList) {
    struct Case {
        WORD count;
        BYTE index;
        int entry;  // -1: none
        bool list;
    } cases[] = {
        {3, 2, 2, true},    {3, 3, 0, true},    {0, 0, 0, true},   {0, 200, 0, true},
        {32, 31, 31, true}, {32, 255, 0, true}, {0, 5, -1, false},
    };
    PUICONTEXT c = Create();
    ASSERT_NE(c, nullptr);
    WATERMARKREC block[SHEET_WATERMARK_ENTRIES] = {};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.index * 100 + k.count);
        c->ucWatermarkList = k.list ? block : nullptr;
        c->ucWatermarkCount = k.count;
        c->ucDevMode->pd.pdWatermarkIndex = k.index;
        EXPECT_EQ(ChosenWatermark(c), k.entry < 0 ? nullptr : block + k.entry);
    }
    // The list is an array on this function's stack, so it is taken out of the context before the
    // context is closed.
    c->ucWatermarkList = nullptr;
    c->ucWatermarkCount = 0;
    CloseDocContext(c);
}

// The caller's 200 stays in the record as it came in. Only the choice of the entry to edit is
// corrected, and it falls back to the first of the list.
TEST_F(SheetsTest, CallersWatermarkIndexPastTheListPicksNoEntryPastIt) {
    std::vector<BYTE> in(sizeof(DRVDEVMODE));
    GetPrinterDefaultDevMode(&core_, reinterpret_cast<DRVDEVMODE*>(in.data()), kPrinter, printer_);
    reinterpret_cast<DRVDEVMODE*>(in.data())->pd.pdWatermarkIndex = 200;
    DOCUMENTPROPERTYHEADER header = Header(0, nullptr, reinterpret_cast<DEVMODEW*>(in.data()));
    RecordingHost h(TestDocumentSheets, &header);
    ASSERT_EQ(h.Call(PROPSHEETUI_REASON_INIT), 1);
    PUICONTEXT c = h.Context();
    EXPECT_EQ(c->ucDevMode->pd.pdWatermarkIndex, 200);
    EXPECT_EQ(c->ucEditWatermark, c->ucWatermarkList);
    h.ReleaseAll();
    h.Call(PROPSHEETUI_REASON_DESTROY);
}

TEST_F(SheetsTest, HeapFailureAtEachAllocationLeavesNoBlock) {
    // The count is taken before the first run, so blocks the fixture already holds don't count as
    // leaks.
    size_t blocks = winplat::LiveHeapBlocks();
    int refused = 0, shown = 0;
    // Each round fails a later allocation, which moves the failure step by step through opening,
    // showing and closing the sheet. The block count is compared in every round, so a leak is tied
    // to the n that caused it.
    for (unsigned long n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        std::vector<BYTE> out(sizeof(DRVDEVMODE));
        DOCUMENTPROPERTYHEADER header = Header(DM_PROMPT | DM_COPY, out.data(), nullptr, 2816);
        winplat::FailHeapAt(n);
        LONG r = RunSheet(TestDocumentSheets, &header, {Click(IDOK)});
        // The failure is switched off and unused clicks are dropped before the next round, as a
        // run that fails early never gets to its click.
        winplat::FailHeapAt(0);
        winplat::ClearModalScripts();
        r == CPSUI_OK ? ++shown : ++refused;
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
        EXPECT_EQ(winplat::LivePropertySheetPages(), 0u);
    }
    // Both bounds are needed: without refusals the failures would have tested nothing, and without
    // a completed run the range might not reach beyond the early steps.
    EXPECT_GE(refused, 3);
    EXPECT_GE(shown, 1);
}

TEST_F(SheetsTest, NoUiFillsTheOutputWithTheRequestSummary) {
    std::vector<BYTE> in(sizeof(DRVDEVMODE));
    auto* input = reinterpret_cast<DRVDEVMODE*>(in.data());
    GetPrinterDefaultDevMode(&core_, input, kPrinter, printer_);
    PRIVDEVMODE& pd = input->pd;
    pd.pdFinishOn = 1;
    pd.pdFinishKind = 2;
    pd.pdFinishPosition = 1;
    pd.pdFinishExtra = 1;
    pd.pdSortStack = 3;
    pd.pdOutputUnitOff = 1;
    pd.pdDuplexFlags = 1;
    pd.pdBindEdge = 2;
    std::vector<BYTE> out(sizeof(DRVDEVMODE));
    DOCUMENTPROPERTYHEADER header = Header(DM_COPY, out.data(), &input->dm);
    EXPECT_EQ(FillDocumentNoUi(&core_, &header), 1);
    EXPECT_EQ(header.cbOut, 2816u);
    const auto* r = reinterpret_cast<const DRVDEVMODE*>(out.data());
    EXPECT_NE(DmIsDriverDevMode(r), 0);
    EXPECT_EQ(r->pd.pdSummaryValid, 1);
    // Kind 2 is shifted by 3 and then by 2, which gives 64, and the two ones add 4 and 1, so the
    // byte is 69.
    EXPECT_EQ(r->pd.pdSummaryFinish, ((2 << 3 | 1) << 2) | 1);
    // The stack value 3 stays in the low bits and the unit flag adds 0x20, together 0x23.
    EXPECT_EQ(r->pd.pdSummaryOutput, 3 | 0x20);
    // The shift binds before the bitwise or: edge 2 becomes 0x20 and the duplex flag adds 0x80,
    // together 0xA0.
    EXPECT_EQ(r->pd.pdSummaryDuplex, 0x80 | 2 << 4);
}

TEST_F(SheetsTest, NoUiNeverWritesPastTheCallersSize) {
    // The fill pattern makes any write visible, even one of zeros. Unlike the sheet, which cuts
    // the record to 188 bytes, this path refuses the short buffer and leaves it untouched.
    std::vector<BYTE> out(188, 0xCD);
    DOCUMENTPROPERTYHEADER header = Header(DM_COPY, out.data(), nullptr, 188);
    SetLastError(kSentinel);
    EXPECT_EQ(FillDocumentNoUi(&core_, &header), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(out, std::vector<BYTE>(188, 0xCD));
}

// The output buffer starts zeroed, so the sizes found in it afterwards come from the call. With
// 220 and 16, the whole public part and just the first 16 private bytes arrive.
TEST_F(SheetsTest, CopyOutTakesTheSmallerSizes) {
    DRVDEVMODE source{};
    GetPrinterDefaultDevMode(&core_, &source, kPrinter, printer_);
    struct Case {
        WORD inSize, inExtra;
        WORD outSize, outExtra;
    } cases[] = {{220, 2596, 220, 2596}, {188, 0, 188, 0}, {220, 16, 220, 16}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.inSize * 10000 + k.inExtra);
        DEVMODEW input{};
        input.dmSpecVersion = k.inSize == 188 ? 0x0320 : DRVDM_SPECVERSION;
        input.dmSize = k.inSize;
        input.dmDriverExtra = k.inExtra;
        std::vector<BYTE> out(k.outSize + k.outExtra);
        auto* output = reinterpret_cast<DEVMODEW*>(out.data());
        EXPECT_EQ(CopyDevModeOut(&source, &input, output, 0), 1);
        EXPECT_EQ(output->dmSize, k.outSize);
        EXPECT_EQ(output->dmDriverExtra, k.outExtra);
        EXPECT_EQ(std::memcmp(output->dmDeviceName, source.dm.dmDeviceName,
                              sizeof source.dm.dmDeviceName),
                  0);
        // The private part starts right behind the public bytes of the output, at 188 or 220. With
        // no extra bytes the comparison covers nothing and holds.
        EXPECT_EQ(std::memcmp(out.data() + k.outSize, &source.pd, k.outExtra), 0);
    }
    std::vector<BYTE> whole(sizeof(DRVDEVMODE));
    EXPECT_EQ(CopyDevModeOut(&source, nullptr, reinterpret_cast<DEVMODEW*>(whole.data()), 0), 1);
    EXPECT_EQ(std::memcmp(whole.data(), &source, sizeof source), 0);
    // A limit of 2000 is below the 2816 bytes of the record, so the copy is refused with 0. The
    // calls above pass 0 and are not held to a limit.
    EXPECT_EQ(CopyDevModeOut(&source, nullptr, reinterpret_cast<DEVMODEW*>(whole.data()), 2000), 0);
}

TEST_F(SheetsTest, DocumentPropertiesWithAndWithoutWindow) {
    struct Case {
        DWORD mode;
        int button;  // 0: no sheet
        // Without a sheet the answer is 1 for success; with one it is the button's id, so Cancel
        // gives 2 although the record is delivered too.
        LONG result;
    } cases[] = {
        {DM_COPY, 0, 1},
        {DM_PROMPT | DM_COPY, IDOK, IDOK},
        {DM_PROMPT | DM_COPY, IDCANCEL, IDCANCEL},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode * 10 + k.button);
        std::vector<BYTE> out(sizeof(DRVDEVMODE));
        // A modal script is queued only where a sheet is expected.
        if (k.button) winplat::ScriptModal({nullptr, 0, u"", kSheetCaption, {Click(k.button)}});
        EXPECT_EQ(
            HandleDocumentProperties(&host_, nullptr, printer_, const_cast<LPWSTR>(kPrinter),
                                     reinterpret_cast<PDEVMODEW>(out.data()), nullptr, k.mode),
            k.result);
        EXPECT_NE(DmIsDriverDevMode(reinterpret_cast<DRVDEVMODE*>(out.data())), 0);
        EXPECT_TRUE(winplat::ModalFailures().empty());
        EXPECT_EQ(winplat::LiveWindows(), 0u);
    }
    // With no output record to fill, DM_COPY gives the size the caller has to provide.
    EXPECT_EQ(
        HandleDocumentProperties(&host_, nullptr, printer_, nullptr, nullptr, nullptr, DM_COPY),
        2816);
}

TEST_F(SheetsTest, DocumentPropertiesWithoutTheHostLibraryFails) {
    struct Case {
        bool removed;
        DWORD error;
    } cases[] = {{false, ERROR_PROC_NOT_FOUND}, {true, ERROR_MOD_NOT_FOUND}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.removed);
        // The file is not put back within the loop, so the case that removes it has to come last.
        // Before that the library loads but lacks the export, which gives the other error.
        if (k.removed)
            std::filesystem::remove(
                winplat::HostPath(kSystemDir + std::u16string(u"\\compstui.dll")));
        else
            winplat::HideExport(u"compstui.dll", "CommonPropertySheetUIW");
        std::vector<BYTE> out(sizeof(DRVDEVMODE));
        SetLastError(kSentinel);
        EXPECT_EQ(HandleDocumentProperties(&host_, nullptr, printer_, const_cast<LPWSTR>(kPrinter),
                                           reinterpret_cast<PDEVMODEW>(out.data()), nullptr,
                                           DM_PROMPT | DM_COPY),
                  -1);
        EXPECT_EQ(GetLastError(), k.error);
        // The advanced call reports the same failure as 0, where the plain one gives -1.
        EXPECT_EQ(HandleAdvancedDocumentProperties(
                      &host_, nullptr, printer_, const_cast<LPWSTR>(kPrinter),
                      reinterpret_cast<PDEVMODEW>(out.data()), nullptr),
                  0);
        winplat::ShowAllExports();
    }
}

}  // namespace
