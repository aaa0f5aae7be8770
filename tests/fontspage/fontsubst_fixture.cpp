/*
 * Puts a test's faces and stored values in place, runs the dialog and reads back what it wrote. A
 * test chooses a catalogue and stores the count and the table, which are separate printer-data
 * values and may be made to disagree. OpenDialogStep then only queues the dialog; it opens when
 * ShowDeviceSheet works through the queue, which RunDialog does itself. Reads and writes go
 * through the printer handle of the shared sheet_.
 */
#include "fontsubst_fixture.h"

namespace fonttest {
namespace {

// The first call passes no buffer and only learns the size, so ERROR_MORE_DATA is the expected
// answer. Any other status, such as that of a missing value, comes back with empty bytes.
Value ReadValue(HANDLE printer, const char16_t* name) {
    Value v;
    DWORD type = 0, needed = 0;
    v.status = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, nullptr, 0, &needed);
    if (v.status != ERROR_MORE_DATA) return v;
    v.bytes.resize(needed);
    v.status =
        GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, v.bytes.data(), needed, &needed);
    return v;
}

// The copy gives SetPrinterDataW the non-const pointer it wants. A failed ASSERT leaves only this
// helper; the calling test runs on with the failure recorded.
void Store(HANDLE printer, const char16_t* name, DWORD type, const std::vector<BYTE>& bytes) {
    std::vector<BYTE> data = bytes;
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(name), type, data.data(),
                              static_cast<DWORD>(data.size())),
              DWORD{ERROR_SUCCESS});
}

}  // namespace

DWORD Stored::Count() const {
    if (count.status != ERROR_SUCCESS || count.bytes.size() != 4) return 0;
    const std::vector<BYTE>& b = count.bytes;
    // The top byte is widened before its shift so that it cannot land in the sign bit of an int:
    // {0, 0, 0, 0x80} gives 0x80000000.
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<DWORD>(b[3]) << 24;
}

std::vector<Entry> Stored::Entries() const {
    std::vector<Entry> out;
    if (table.status != ERROR_SUCCESS) return out;
    // Goes by the table's length, not by the stored count. A trailing part entry is left out: 96
    // bytes give one entry and 30 bytes unread.
    for (size_t at = 0; at + 66 <= table.bytes.size(); at += 66) {
        const BYTE* e = table.bytes.data() + at;
        Entry entry{u"", static_cast<WORD>(e[64] | e[65] << 8)};
        for (int c = 0; c < 32; ++c) {
            char16_t ch = static_cast<char16_t>(e[2 * c] | e[2 * c + 1] << 8);
            if (!ch) break;
            entry.face.push_back(ch);
        }
        out.push_back(entry);
    }
    return out;
}

// Short names are padded with zeros and long ones cut at 32 characters; a name of exactly 32 has
// no terminator. Arial with code 12 becomes 10 name bytes, 54 zeros, then 12 and 0.
std::vector<BYTE> EncodeEntries(const std::vector<Entry>& entries) {
    std::vector<BYTE> bytes;
    for (const Entry& e : entries) {
        for (size_t c = 0; c < 32; ++c) {
            char16_t ch = c < e.face.size() ? e.face[c] : 0;
            bytes.push_back(static_cast<BYTE>(ch & 0xFF));
            bytes.push_back(static_cast<BYTE>(ch >> 8));
        }
        bytes.push_back(static_cast<BYTE>(e.code & 0xFF));
        bytes.push_back(static_cast<BYTE>(e.code >> 8));
    }
    return bytes;
}

void FontSubstTest::SetUp() {
    tqtest::SheetHarnessTest::SetUp();
    UseFaces({u"Arial", u"Face B", u"Georgia", u"Face D"});
}

void FontSubstTest::TearDown() {
    winplat::ResetFontCatalogue();
    // Disarms a heap fault that a test left pending, before the base's teardown runs.
    winplat::FailHeapAt(0);
    tqtest::SheetHarnessTest::TearDown();
}

void FontSubstTest::UseFaces(const std::vector<std::u16string>& trueType) {
    std::vector<winplat::CatalogueFont> faces{{u"System", false}};
    for (size_t i = 0; i < trueType.size(); ++i) {
        faces.push_back({trueType[i], true});
        faces.push_back({u"@" + trueType[i], true});
        // The second raster face lands in mid-list, after the second TrueType face and its twin; a
        // catalogue of fewer than two faces goes without it.
        if (i == 1) faces.push_back({u"Fixedsys", false});
    }
    winplat::SetFontCatalogue(faces);
}

void FontSubstTest::StoreCount(DWORD count) {
    StoreCountBytes({static_cast<BYTE>(count), static_cast<BYTE>(count >> 8),
                     static_cast<BYTE>(count >> 16), static_cast<BYTE>(count >> 24)});
}

// The type stays REG_DWORD whatever the length, so a test can store a count of three bytes.
void FontSubstTest::StoreCountBytes(const std::vector<BYTE>& bytes) {
    Store(sheet_->printer(), u"SubFonts", REG_DWORD, bytes);
}

void FontSubstTest::StoreTable(const std::vector<BYTE>& bytes) {
    Store(sheet_->printer(), u"SubFontsTable", REG_BINARY, bytes);
}

void FontSubstTest::StoreEntries(const std::vector<Entry>& entries) {
    StoreCount(static_cast<DWORD>(entries.size()));
    StoreTable(EncodeEntries(entries));
}

void FontSubstTest::SetUpFreshPrinterData() {
    std::u16string key = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" +
                         sheet_->printerName() + u"\\PrinterDriverData";
    HKEY data = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, &data),
              ERROR_SUCCESS);
    // The results are not checked because either value may be absent already; the read below
    // confirms that the count is gone.
    RegDeleteValueW(data, u"SubFonts");
    RegDeleteValueW(data, u"SubFontsTable");
    RegCloseKey(data);
    ASSERT_EQ(Read().count.status, DWORD{ERROR_FILE_NOT_FOUND});
}

Stored FontSubstTest::Read() const {
    return {ReadValue(sheet_->printer(), u"SubFonts"),
            ReadValue(sheet_->printer(), u"SubFontsTable")};
}

void FontSubstTest::OpenDialogStep(std::vector<winplat::ModalStep> steps, INT_PTR* result) {
    tqtest::SheetHarness* sheet = sheet_.get();
    // The step runs later, so it holds its own copy of the steps, and *result must outlive
    // ShowDeviceSheet.
    sheet->Check([sheet, steps, result](const tqtest::SheetView& v) {
        sheet->ScriptDialog(52, steps);
        *result = DialogBoxParamW(sheet->core()->hCtlModule, MAKEINTRESOURCEW(52), v.window(),
                                  FontDlgProc, reinterpret_cast<LPARAM>(v.Context()));
    });
}

INT_PTR FontSubstTest::RunDialog(std::vector<winplat::ModalStep> steps) {
    // Stays -1 if the dialog never opens, which differs from the 1 of OK and the 0 of Cancel.
    INT_PTR result = -1;
    OpenDialogStep(std::move(steps), &result);
    sheet_->Cancel().ShowDeviceSheet();
    for (const std::string& f : sheet_->failures()) ADD_FAILURE() << f;
    for (const std::string& f : winplat::ModalFailures()) ADD_FAILURE() << f;
    return result;
}

LONG_PTR BoxCode(const tqtest::SheetView& v, int row) {
    // Keeps an empty box (-1) apart from one showing the "no substitution" item, whose data is
    // 0xFFFF.
    if (v.Selection(kFirstBox + row) < 0) return -1;
    return v.SelectionData(kFirstBox + row);
}

std::vector<LONG_PTR> BoxCodes(const tqtest::SheetView& v) {
    std::vector<LONG_PTR> codes;
    for (int i = 0; i < kRows; ++i) codes.push_back(BoxCode(v, i));
    return codes;
}

}  // namespace fonttest
