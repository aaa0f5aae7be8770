// The page catalogue and the page table of this process.
#include "pagetable.h"

#include "pageprocs.h"

// clang-format off
const PAGECATALOGROW PAGECATALOG[PAGECATALOG_COUNT] = {
    {16, BasicDlgProc, 1905},     // 0 Basic
    {48, QualityDlgProc, 1907},   // 1 Quality
    {26, OutputDlgProc, 1911},    // 2 Output
    {27, OutputDlgProc, 1912},    // 3 Output, printer-side sort and stack
    {28, DuplexDlgProc, 1913},    // 4 Duplex
    {29, ScalingDlgProc, 1914},   // 5 Scaling
    {30, NupDlgProc, 1915},       // 6 N-up
    {32, WaterDlgProc, 1917},     // 7 Watermark
    {31, OverlayDlgProc, 1916},   // 8 Overlay
    {64, LayoutDlgProc, 1934},    // 9 Layout
    {65, BookletDlgProc, 1935},   // 10 Booklet
    {66, StampDlgProc, 1936},     // 11 Stamp
    {67, RotateDlgProc, 1937},    // 12 Rotation
    {33, EtcDlgProc, 1927},       // 13 Etc
    {49, ImageDlgProc, 1929},     // 14 Image
    {50, ColorDlgProc, 1930},     // 15 Colour
    {51, MonoDlgProc, 1931},      // 16 Mono
    {19, OptionDlgProc, 1900},    // 17 Option
    {61, OptionDlgProc, 1901},    // 18 Option, device sheet
    {24, UsercodeDlgProc, 1902},  // 19 User code
    {53, FontsDlgProc, 1933},     // 20 Fonts
    {117, BasicDlgProc, 1905},    // 21 Basic, basic sub-sheet
    {118, QualityDlgProc, 1907},  // 22 Quality, basic sub-sheet
    {119, OutputDlgProc, 1911},   // 23 Output, basic sub-sheet
    {120, ScalingDlgProc, 1914},  // 24 Scaling, basic sub-sheet
    {121, NupDlgProc, 1915},      // 25 N-up, basic sub-sheet
    {122, OverlayDlgProc, 1916},  // 26 Overlay, basic sub-sheet
    {123, EtcDlgProc, 1927},      // 27 Etc, basic sub-sheet
};
// clang-format on

namespace {

template <typename T>
bool AllocArray(T** out, WORD count) {
    *out = static_cast<T*>(GlobalAlloc(GPTR, sizeof(T) * count));
    return *out != nullptr;
}

void FreeList(PAGELIST* list, WORD count) {
    if (list->plTitles) {
        for (WORD i = 0; i < count; ++i)
            if (list->plTitles[i]) GlobalFree(list->plTitles[i]);
        GlobalFree(list->plTitles);
    }
    if (list->plTitleIds) GlobalFree(list->plTitleIds);
    if (list->plProcs) GlobalFree(list->plProcs);
    if (list->plDlgIds) GlobalFree(list->plDlgIds);
    *list = PAGELIST{};
}

// Fills one list from the catalogue by the model's indexes; what was
// allocated stays in the list for FreeList.
bool BuildList(PAGELIST* list, const WORD* indexes, WORD count) {
    if (count == 0) return true;
    if (count > MR_PAGELIST) return false;
    for (WORD i = 0; i < count; ++i)
        if (indexes[i] >= PAGECATALOG_COUNT) return false;
    if (!AllocArray(&list->plDlgIds, count) || !AllocArray(&list->plProcs, count) ||
        !AllocArray(&list->plTitleIds, count) || !AllocArray(&list->plTitles, count))
        return false;
    for (WORD i = 0; i < count; ++i) {
        const PAGECATALOGROW& row = PAGECATALOG[indexes[i]];
        list->plDlgIds[i] = row.pcDlgId;
        list->plProcs[i] = row.pcProc;
        list->plTitleIds[i] = row.pcTitleId;
        if (!AllocArray(&list->plTitles[i], PAGE_TITLE_CHARS)) return false;
    }
    return true;
}

}  // namespace

PAGETABLE* BuildPageTable(const MODELREC* model) {
    if (!model) return nullptr;
    auto* table = static_cast<PAGETABLE*>(GlobalAlloc(GPTR, sizeof(PAGETABLE)));
    if (!table) return nullptr;
    table->ptDocCount = model->mrDocPageCount;
    table->ptQualityCount = model->mrQualityPageCount;
    table->ptBasicCount = model->mrBasicPageCount;
    table->ptDeviceCount = model->mrDevicePageCount;
    table->ptDocStart = model->mrDocStartPage;
    table->ptQualityStart = model->mrQualityStartPage;
    table->ptBasicStart = model->mrBasicStartPage;
    table->ptDeviceStart = model->mrDeviceStartPage;
    if (BuildList(&table->ptDoc, model->mrDocPages, table->ptDocCount) &&
        BuildList(&table->ptQuality, model->mrQualityPages, table->ptQualityCount) &&
        BuildList(&table->ptBasic, model->mrBasicPages, table->ptBasicCount) &&
        BuildList(&table->ptDevice, model->mrDevicePages, table->ptDeviceCount))
        return table;
    FreePageTable(table);
    return nullptr;
}

void FreePageTable(PAGETABLE* table) {
    if (!table) return;
    FreeList(&table->ptDoc, table->ptDocCount);
    FreeList(&table->ptQuality, table->ptQualityCount);
    FreeList(&table->ptBasic, table->ptBasicCount);
    FreeList(&table->ptDevice, table->ptDeviceCount);
    GlobalFree(table);
}
