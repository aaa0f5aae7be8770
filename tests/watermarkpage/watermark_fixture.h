// What the Watermark page's tests share: hand-made BMP files, watermark
// lists written into the work folder's INI file before a sheet is shown,
// and a sheet of the Basic page and the Watermark page.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "context.h"
#include "support/sheet_harness.h"
#include "entry.h"
#include "wmlist.h"

namespace wmtest {

constexpr char16_t kIniPath[] = u"C:\\_keslc\\zntw40.ini";
// The sheet's language: the domestic one of this build's single-language
// record.
constexpr DWORD kSheetLanguage = 0xF000;

inline WMSECTIONS Sections() {
    WMSECTIONS s;
    WmSectionNames(kSheetLanguage, &s);
    return s;
}

// A file header and an information header of width x height pixels
// (fields little-endian); bytes cuts the file short.
inline std::string BmpBytes(LONG width, LONG height, size_t bytes = 54) {
    std::string b(54, '\0');
    auto put = [&](size_t at, DWORD v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, 54);
    put(10, 54);
    put(14, 40);
    put(18, static_cast<DWORD>(width));
    put(22, static_cast<DWORD>(height));
    b[26] = 1;
    b[28] = 24;
    return b.substr(0, bytes);
}

// A watermark as the INI file holds it.
struct ListEntry {
    int type = 0;
    std::u16string name, text, font = u"Arial";
    int style = 0, frame = 0, colour = 0, density = 255, size = 100, sizeMax = 999, angle = 0;
    int anchor = 0;
    LONG x = 0, y = 0, gapX = 0, gapY = 0;
    int tile = 0, extra = 0, pages = 1;
};

inline std::u16string Num(long v) {
    std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

inline std::u16string Line(const ListEntry& e) {
    std::u16string c = u",";
    return Num(e.type) + c + e.name + c + e.text + c + e.font + c + Num(e.style) + c +
           Num(e.frame) + c + Num(e.colour) + c + Num(e.density) + c + Num(e.size) + c +
           Num(e.sizeMax) + c + Num(e.angle) + c + Num(e.anchor) + c + Num(e.x) + c + Num(e.y) + c +
           Num(e.gapX) + c + Num(e.gapY) + c + Num(e.tile) + c + Num(e.extra) + c + Num(e.pages);
}

// The list of language code 0 in the work folder's watermark INI file.
inline void WriteList(const std::vector<ListEntry>& entries) {
    CreateDirectoryW(u"C:\\_keslc", nullptr);
    WMSECTIONS s = Sections();
    WritePrivateProfileStringW(s.wsNum, u"Num", Num(static_cast<long>(entries.size())).c_str(),
                               kIniPath);
    for (size_t i = 0; i < entries.size(); ++i)
        WritePrivateProfileStringW(s.wsType, Num(static_cast<long>(i)).c_str(),
                                   Line(entries[i]).c_str(), kIniPath);
}

inline ListEntry TextMark(const std::u16string& name, const std::u16string& text = u"") {
    ListEntry e;
    e.name = name;
    e.text = text.empty() ? name : text;
    return e;
}

inline std::u16string Field(const WCHAR* s, size_t n) {
    size_t k = 0;
    while (k < n && s[k]) ++k;
    return std::u16string(s, k);
}

// A sheet whose document pages are the Basic page (0) and the Watermark
// page (1).
class WatermarkSheetTest : public tqtest::SheetHarnessTest {
protected:
    static constexpr int kWaterPage = 1;

    void SetUp() override {
        tqtest::SheetHarnessTest::SetUp();
        UseRecord(*sheet_->model());
    }
    // A record listing the Basic and Watermark pages, with its other
    // fields, and the printer's default settings under it.
    void UseRecord(MODELREC record) {
        record.mrDocPageCount = 2;
        record.mrDocPages[0] = 0;
        record.mrDocPages[1] = 7;
        sheet_->UseModelRecord(record);
        input_ = DRVDEVMODE{};
        GetPrinterDefaultDevMode(sheet_->core(), &input_, sheet_->printerName().c_str(),
                                 sheet_->printer());
        input_.dm.dmPrintQuality = 600;
    }
    void Choose(int index) {
        input_.pd.pdWatermarkOn = 1;
        input_.pd.pdWatermarkIndex = static_cast<BYTE>(index);
    }
    LONG Show() { return sheet_->ShowDocumentSheet(DM_PROMPT | DM_COPY, &input_); }
    static PUICONTEXT C(const tqtest::SheetView& v) { return v.Context(); }
    static std::u16string Name(const tqtest::SheetView& v, int i) {
        return Field(v.Context()->ucWatermarkList[i].wrName, WR_NAME_CHARS);
    }
    DRVDEVMODE input_{};
};

}  // namespace wmtest
