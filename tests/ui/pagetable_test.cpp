// The page table of this build's model, its limits and allocation failures,
// and the placeholder procedure of the pages not built yet.
#include <prsht.h>

#include <set>
#include <vector>

#include "conf_fixture.h"
#include "dialog_fixture.h"
#include "support/model_records.h"

namespace {

using namespace conftest;

// Builds page tables from test model records and compares them list by list with the expected
// template and title numbers, held here in page order. ExpectList walks both side by side. Further
// tests spoil the record or fail one allocation at a time, and check that no table and no heap
// block is left. The rest look at the table made by a real load and send notifications to the
// placeholder dialog procedure.
struct Expected {
    std::vector<DWORD> dialogs;
    std::vector<DWORD> titles;
};

void ExpectList(const PAGELIST& list, WORD count, const Expected& e) {
    // The count is settled first because the loop below indexes both vectors with it. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(count, e.dialogs.size());
    // An empty list must have null pointers, not arrays of length zero.
    if (count == 0) {
        EXPECT_EQ(list.plDlgIds, nullptr);
        EXPECT_EQ(list.plTitles, nullptr);
        return;
    }
    // A set keeps equal pointers once, so it reaches the page count only if no two pages share a
    // title buffer.
    std::set<LPWSTR> buffers;
    for (WORD i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.plDlgIds[i], e.dialogs[i]);
        EXPECT_EQ(list.plTitleIds[i], e.titles[i]);
        EXPECT_EQ(list.plProcs[i], CatalogueProc(e.dialogs[i]));
        ASSERT_NE(list.plTitles[i], nullptr);
        EXPECT_GE(GlobalSize(list.plTitles[i]), PAGE_TITLE_CHARS * sizeof(WCHAR));
        EXPECT_EQ(list.plTitles[i][0], 0);
        buffers.insert(list.plTitles[i]);
    }
    EXPECT_EQ(buffers.size(), count) << "a buffer per page";
}

// Templates and titles by the catalogue's page: document list 1, 0, 3, 4,
// 5, 6, 8, 13; quality 14, 15, 16; device 18, 20, 19.
TEST(PageTableTest, ListsOfThisBuildsModel) {
    auto rec = tqtest::MakeModelRecord(MODEL_K10);
    PAGETABLE* t = BuildPageTable(&rec->model);
    ASSERT_NE(t, nullptr);
    // The start is an index into the list, so 1 means the second document page, template 16.
    EXPECT_EQ(t->ptDocStart, 1);
    EXPECT_EQ(t->ptQualityStart, 0);
    EXPECT_EQ(t->ptBasicStart, 0);
    EXPECT_EQ(t->ptDeviceStart, 0);
    ExpectList(
        t->ptDoc, t->ptDocCount,
        {{48, 16, 27, 28, 29, 30, 31, 33}, {1907, 1905, 1912, 1913, 1914, 1915, 1916, 1927}});
    ExpectList(t->ptQuality, t->ptQualityCount, {{49, 50, 51}, {1929, 1930, 1931}});
    ExpectList(t->ptBasic, t->ptBasicCount, {});
    ExpectList(t->ptDevice, t->ptDeviceCount, {{61, 53, 24}, {1901, 1933, 1902}});
    FreePageTable(t);
    FreePageTable(nullptr);
}

TEST(PageTableTest, ListsOutsideTheCatalogueAreRefused) {
    size_t blocks = winplat::LiveHeapBlocks();
    auto rec = tqtest::MakeModelRecord(MODEL_K10);
    // Page numbers count from 0, so the catalogue's size is the first number outside it.
    rec->model.mrDevicePages[2] = PAGECATALOG_COUNT;
    EXPECT_EQ(BuildPageTable(&rec->model), nullptr);
    // A new record drops the bad page number, so the second refusal can come only from the count.
    rec = tqtest::MakeModelRecord(MODEL_K10);
    rec->model.mrBasicPageCount = MR_PAGELIST + 1;
    EXPECT_EQ(BuildPageTable(&rec->model), nullptr);
    EXPECT_EQ(BuildPageTable(nullptr), nullptr);
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
}

TEST(PageTableTest, HeapFailureAtEachAllocation) {
    auto rec = tqtest::MakeModelRecord(MODEL_K10);
    size_t blocks = winplat::LiveHeapBlocks();
    PAGETABLE* whole = BuildPageTable(&rec->model);
    ASSERT_NE(whole, nullptr);
    size_t allocations = winplat::LiveHeapBlocks() - blocks;
    FreePageTable(whole);
    // One table, four arrays for each of the three filled lists and 14 titles make 27 blocks. The
    // empty basic list adds none.
    EXPECT_EQ(allocations, 1u + 3 * 4 + 8 + 3 + 3) << "table, arrays and titles";
    // Every one of these allocations is needed, so each failure must give null and release
    // whatever was already built.
    for (unsigned long n = 1; n <= allocations; ++n) {
        winplat::FailHeapAt(n);
        EXPECT_EQ(BuildPageTable(&rec->model), nullptr) << "allocation " << n;
        winplat::FailHeapAt(0);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks) << "allocation " << n;
    }
}

TEST_F(ConfTest, TheAttachBuildsThePageTable) {
    ASSERT_NE(Load(), nullptr);
    const PAGETABLE* t = Pages();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ptDocCount, 8);
    EXPECT_EQ(t->ptQualityCount, 3);
    EXPECT_EQ(t->ptBasicCount, 0);
    EXPECT_EQ(t->ptDeviceCount, 3);
    EXPECT_EQ(t->ptDocStart, 1);
    EXPECT_EQ(t->ptDoc.plDlgIds[1], 16u) << "the start page is the Basic page";
}

// The placeholder keeps the page's lParam and answers notifications with 0.
class PlaceholderTest : public dlgtest::DialogTest {};

TEST_F(PlaceholderTest, KeepsTheContextAndAnswersZero) {
    dlgtest::Tpl tpl(WS_POPUP, 100, 60);
    int context = 0;
    // A property sheet passes a page's description to its dialog procedure at creation, and the
    // test does the same. The context travels inside it as lParam.
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof(page);
    page.lParam = reinterpret_cast<LPARAM>(&context);
    HWND dlg = CreateDialogIndirectParamW(dlgtest::kInstance, tpl.get(), nullptr,
                                          PagePlaceholderProc, reinterpret_cast<LPARAM>(&page));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(dlg, DWLP_USER), reinterpret_cast<LONG_PTR>(&context));
    // The codes are negative numbers held as unsigned: 0 - 200 wraps to 0xFFFFFF38, which is
    // PSN_SETACTIVE.
    for (UINT code : {0u - 200u, 0u - 201u, 0u - 202u, 0u - 203u, 0u - 205u}) {
        // With 77 stored beforehand, a 0 found afterwards must have been written by the procedure.
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 77);
        // Laid out like NMHDR, the structure that WM_NOTIFY points to.
        struct {
            HWND hwndFrom;
            UINT_PTR idFrom;
            UINT code;
        } header{dlg, 0, code};
        EXPECT_EQ(SendMessageW(dlg, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), 0);
        EXPECT_EQ(GetWindowLongPtrW(dlg, DWLP_MSGRESULT), 0) << code;
    }
    DestroyWindow(dlg);
}

}  // namespace
