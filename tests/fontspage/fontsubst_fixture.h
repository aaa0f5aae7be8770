// The font-substitution tests' fixture: a face catalogue of the test's
// choosing, the printer data written and read back as bytes (a count, then
// 66-byte entries of a 32-character face and a little-endian code), and the
// dialog opened from a page of the device sheet as the Option page opens it.
#pragma once

#include <winspool.h>

#include <string>
#include <vector>

#include "pageprocs.h"
#include "support/sheet_harness.h"

namespace fonttest {

constexpr int kFontsPage = 1;  // the device sheet's pages: Option, Fonts, Etc
constexpr int kList = 1203;
constexpr int kFirstBox = 1204;
constexpr int kScroll = 1211;
constexpr int kDefaults = 1212;
constexpr int kRows = 7;
constexpr LONG_PTR kNone = 0xFFFF;

// The box items: no substitution, then the ten printer fonts.
constexpr WORD kCodes[11] = {0xFFFF, 0, 4, 8, 12, 16, 20, 24, 32, 36, 40};

struct Entry {
    std::u16string face;
    WORD code;
    bool operator==(const Entry& o) const { return face == o.face && code == o.code; }
};

// A printer-data value as stored: its status and bytes.
struct Value {
    DWORD status = ERROR_FILE_NOT_FOUND;
    std::vector<BYTE> bytes;
    bool operator==(const Value& o) const { return status == o.status && bytes == o.bytes; }
};

struct Stored {
    Value count;
    Value table;
    bool operator==(const Stored& o) const { return count == o.count && table == o.table; }
    // The count value as a number (0 when it is not 4 bytes).
    DWORD Count() const;
    // The table's whole entries, each face up to its terminator within 32
    // characters.
    std::vector<Entry> Entries() const;
};

std::vector<BYTE> EncodeEntries(const std::vector<Entry>& entries);

class FontSubstTest : public tqtest::SheetHarnessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // TrueType faces in this order, each followed by its "@" twin, with two
    // raster faces among them.
    void UseFaces(const std::vector<std::u16string>& trueType);
    void StoreCount(DWORD count);
    void StoreCountBytes(const std::vector<BYTE>& bytes);
    void StoreTable(const std::vector<BYTE>& bytes);
    void StoreEntries(const std::vector<Entry>& entries);
    Stored Read() const;
    // Both values taken out of the printer data.
    void SetUpFreshPrinterData();

    // Queues a Check step of the device sheet's current page that opens
    // template 52 with FontDlgProc and the sheet's context, with the steps
    // given; its result lands in *result.
    void OpenDialogStep(std::vector<winplat::ModalStep> steps, INT_PTR* result);
    // The device sheet with the dialog opened from its first page, then
    // cancelled: the dialog's result.
    INT_PTR RunDialog(std::vector<winplat::ModalStep> steps);
};

// What a box shows: its selection's code, kNone for no substitution, -1
// for no choice.
LONG_PTR BoxCode(const tqtest::SheetView& v, int row);
// The codes of the seven boxes.
std::vector<LONG_PTR> BoxCodes(const tqtest::SheetView& v);

}  // namespace fonttest
