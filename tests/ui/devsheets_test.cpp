// The device sheet: its pages and templates by model, the context its pages
// hold together, permission, and the entry points of the built module.
#include <cstring>
#include <vector>

#include "sheets_fixture.h"

namespace {

using namespace conftest;
using namespace winplat::step;

// The header is returned by value and the hosts are given its address, so a test must keep its
// copy alive for as long as the host that uses it. The const_cast is needed because the field is a
// writable string pointer; kPrinter itself is constant.
DEVICEPROPERTYHEADER DeviceHeader(HANDLE printer, WORD flags) {
    return {sizeof(DEVICEPROPERTYHEADER), flags, printer, const_cast<LPWSTR>(kPrinter)};
}

TEST_F(SheetsTest, DevicePagesAndTheirTemplatesByModel) {
    // Catalogue pages 17 (Option, 19), 18 (Option, 61), 20 (Fonts), 19 (User code).
    constexpr WORD kList[] = {17, 18, 20, 19};
    // The three models share one page list and differ in what it resolves to. Catalogue page 18
    // gives template 61 on the K10 but 81 on the K30, page 17 gives 130 instead of 19 on the P90,
    // and the P90 pages also lack the help flag.
    struct Case {
        int model;
        std::vector<DWORD> templates;
        DWORD flags;
    } cases[] = {
        {MODEL_K10, {19, 61, 53, 24}, PSP_USETITLE | PSP_HASHELP | PSP_USECALLBACK},
        {MODEL_K30, {19, 81, 53, 24}, PSP_USETITLE | PSP_HASHELP | PSP_USECALLBACK},
        {MODEL_P90, {130, 61, 53, 24}, PSP_USETITLE | PSP_USECALLBACK},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.model);
        UseModel(k.model);
        // The model is chosen first, then its page list is overwritten, then the table is built.
        // The count must match kList, and sizeof copies all four WORDs, which is 8 bytes.
        model_->mrDevicePageCount = 4;
        std::memcpy(model_->mrDevicePages, kList, sizeof kList);
        BuildTable();
        DEVICEPROPERTYHEADER header = DeviceHeader(printer_, 0);
        RecordingHost h(TestDeviceSheets, &header);
        // This has to stop the test on failure, because the checks below read the added pages and
        // their context.
        ASSERT_EQ(h.Call(PROPSHEETUI_REASON_INIT), 1);
        std::vector<DWORD> ids;
        for (const AddedPage& p : h.pages) {
            ids.push_back(p.dlgId());
            EXPECT_EQ(p.copy.dwFlags, k.flags);
            EXPECT_NE(p.copy.pfnCallback, nullptr);
        }
        EXPECT_EQ(ids, k.templates);
        // The table is compared as well as the added pages, so a wrong template can be placed
        // either in the table or in the sheet that reads it. The pointer pair copies exactly four
        // ids.
        EXPECT_EQ(std::vector<DWORD>(table_->ptDevice.plDlgIds, table_->ptDevice.plDlgIds + 4),
                  k.templates)
            << "the page table itself";
        EXPECT_EQ(h.start, 0) << "no start page";
        // Each added page holds one reference, so four pages give 4. They are all let go before
        // DESTROY is sent.
        EXPECT_EQ(h.Context()->ucPageRefs, 4);
        h.ReleaseAll();
        EXPECT_EQ(h.Call(PROPSHEETUI_REASON_DESTROY), 1);
    }
}

TEST_F(SheetsTest, DeviceContextClosesAfterTheLastPageLetsGo) {
    // The count is taken before the host exists, so that the last check can demand exactly this
    // number again.
    size_t blocks = winplat::LiveHeapBlocks();
    DEVICEPROPERTYHEADER header = DeviceHeader(printer_, 0);
    RecordingHost h(TestDeviceSheets, &header);
    ASSERT_EQ(h.Call(PROPSHEETUI_REASON_INIT), 1);
    // The page indexes 0 to 2 used below depend on this count, so another count must stop the
    // test.
    ASSERT_EQ(h.pages.size(), 3u);
    size_t open = winplat::LiveHeapBlocks();
    EXPECT_GT(open, blocks);
    // The pages go in the order 2, 0, 1, which shows that the number of references decides and not
    // which page leaves last. After two releases the count is 3 - 2 = 1 and no block has been
    // freed yet.
    h.Release(2);
    h.Release(0);
    EXPECT_EQ(h.Context()->ucPageRefs, 1);
    EXPECT_EQ(winplat::LiveHeapBlocks(), open) << "still open";
    // The last reference frees the context without any DESTROY call, so Context() must not be read
    // after this line.
    h.Release(1);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks) << "closed with the last page";
}

TEST_F(SheetsTest, DevicePermissionLocksTheSettings) {
    // The two results are opposites: DPS_NOPERMISSION sets the lock flag and clears ucMayChange,
    // and no flag does the reverse.
    struct Case {
        WORD flags;
        bool locked;
        BOOL mayChange;
    } cases[] = {{0, false, 1}, {DPS_NOPERMISSION, true, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flags);
        DEVICEPROPERTYHEADER header = DeviceHeader(printer_, k.flags);
        RecordingHost h(TestDeviceSheets, &header);
        ASSERT_EQ(h.Call(PROPSHEETUI_REASON_INIT), 1);
        EXPECT_EQ((h.Context()->ucFlags & UCF_LOCKED) != 0, k.locked);
        EXPECT_EQ(h.Context()->ucMayChange, k.mayChange);
        // The pages are let go in each round, so every case starts with a context of its own.
        h.ReleaseAll();
    }
}

TEST_F(SheetsTest, DeviceSheetReasonsAndARefusedPage) {
    DEVICEPROPERTYHEADER header = DeviceHeader(printer_, 0);
    // INIT must answer -1 whether the first or the second page is refused. The context is read
    // only if a page was added before the refusal, and it must then no longer be marked usable.
    for (size_t refused : {1u, 2u}) {
        SCOPED_TRACE(refused);
        RecordingHost h(TestDeviceSheets, &header);
        h.refuseAt = refused;
        EXPECT_EQ(h.Call(PROPSHEETUI_REASON_INIT), -1);
        if (!h.pages.empty()) {
            EXPECT_EQ(h.Context()->ucFlags & UCF_USABLE, 0u);
        }
        h.ReleaseAll();
    }
    // This host never gets INIT, so SET_RESULT and DESTROY are shown to work without pages or a
    // context. An unhandled reason and a null info pointer both answer -1.
    RecordingHost h(TestDeviceSheets, &header);
    SETRESULT_INFO sr{sizeof sr, 0, nullptr, CPSUI_OK};
    EXPECT_EQ(h.Call(PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&sr)), 1);
    EXPECT_EQ(h.info.Result, static_cast<ULONG_PTR>(CPSUI_OK));
    EXPECT_EQ(h.Call(PROPSHEETUI_REASON_DESTROY), 1);
    EXPECT_EQ(h.Call(PROPSHEETUI_REASON_GET_ICON), -1);
    EXPECT_EQ(HandleDevicePropertySheets(&host_, nullptr, 0), -1);
}

TEST_F(SheetsTest, DeviceSheetThroughTheHost) {
    DEVICEPROPERTYHEADER header = DeviceHeader(printer_, 0);
    // The sentinel start value shows that the sheet really wrote the result and did not leave it
    // untouched.
    DWORD result = kSentinel;
    EXPECT_EQ(RunSheet(TestDeviceSheets, &header, {Click(IDOK)}, &result), CPSUI_OK);
    EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));
    EXPECT_TRUE(winplat::ModalFailures().empty());
}

// The built module: its exports reach the sheets with the process's core.
TEST_F(SheetsTest, ModuleEntryPointsShowTheSheets) {
    ASSERT_NE(Load(), nullptr);
    auto documentSheets = Fn<PFN_DRVDOCUMENTPROPERTYSHEETS>("DrvDocumentPropertySheets");
    auto deviceSheets = Fn<PFN_DRVDEVICEPROPERTYSHEETS>("DrvDevicePropertySheets");
    auto documentProperties = Fn<LONG(WINAPI*)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD)>(
        "DrvDocumentProperties");
    // All three exports are called below, so a missing one must stop the test before a null
    // pointer is called.
    ASSERT_TRUE(documentSheets && deviceSheets && documentProperties);
    DOCUMENTPROPERTYHEADER header = Header(0);
    // With a null info pointer the needed size comes back twice, as the return value and in cbOut.
    EXPECT_EQ(documentSheets(nullptr, reinterpret_cast<LPARAM>(&header)), 2816);
    EXPECT_EQ(header.cbOut, 2816u);

    // The buffer has the size of the driver's whole record, not of a plain DEVMODEW, because
    // DM_COPY writes the private part behind the public one too.
    std::vector<BYTE> out(sizeof(DRVDEVMODE));
    // The answers are queued before the call, because it returns only after the sheet has been
    // closed.
    winplat::ScriptModal({nullptr, 0, u"", kSheetCaption, {Click(IDOK)}});
    winplat::ScriptMessageBoxAnswer(IDOK);  // the tray question (3105) of the OK check
    EXPECT_EQ(
        documentProperties(nullptr, printer_, const_cast<LPWSTR>(kPrinter),
                           reinterpret_cast<PDEVMODEW>(out.data()), nullptr, DM_PROMPT | DM_COPY),
        IDOK);
    EXPECT_NE(DmIsDriverDevMode(reinterpret_cast<DRVDEVMODE*>(out.data())), 0);
    winplat::SheetHeaderRecord shown = winplat::LastSheetHeader();
    EXPECT_EQ(shown.title, kPrinter);
    EXPECT_EQ(shown.iconId, static_cast<ULONG_PTR>(IDI_CPSUI_PRINTER));

    DEVICEPROPERTYHEADER device = DeviceHeader(printer_, 0);
    EXPECT_EQ(RunSheet(deviceSheets, &device, {Click(IDCANCEL)}), CPSUI_CANCEL);
    EXPECT_TRUE(winplat::ModalFailures().empty());
    // The module is unloaded last, since the function pointers above lead into it.
    Unload();
}

}  // namespace
