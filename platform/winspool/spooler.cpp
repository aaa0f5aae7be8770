/*
 * Turns printer and driver names into registry and host paths, keeps the records behind printer
 * handles, and lays out info records in callers' buffers. A name is resolved by FindPrinter, the
 * stored name and granted rights go into a record made by AddPrinterHandle, and later calls get
 * them back through HandlePrinter. HandleLock guards that record while a call uses it. InfoPacker
 * works in two stages: pieces are collected first, then Deliver measures and copies them in one
 * go.
 */
#include "winspool/spooler.h"

#include <unistd.h>

#include <cstring>
#include <new>

#include "kernel32/paths.h"

namespace winplat::spool {
namespace {

constexpr char16_t kPrintersKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";
constexpr char16_t kDriversKey[] =
    u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows NT x86\\Drivers\\Version-3";

// Deleting the record also destroys its Job, which ends a document still open.
BOOL DeletePrinterHandle(void* object) {
    delete static_cast<PrinterHandle*>(object);
    return TRUE;
}

const HandleKind kPrinterKind = {"printer", DeletePrinterHandle, false};

// Rounds n up to a multiple of 'to': Align(13, 4) is 16, and 16 stays 16.
size_t Align(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

// The printer's name is appended as one element after the fixed part is parsed, so it is never
// parsed as a path itself.
registry::KeyPath PrinterPath(const std::u16string& printer) {
    registry::KeyPath path = registry::ParsePath(kPrintersKey);
    path.push_back(printer);
    return path;
}

registry::KeyPath PrinterDataPath(const std::u16string& printer) {
    registry::KeyPath path = PrinterPath(printer);
    path.push_back(kPrinterData);
    return path;
}

registry::KeyPath DriverPath(const std::u16string& driver) {
    registry::KeyPath path = registry::ParsePath(kDriversKey);
    path.push_back(driver);
    return path;
}

bool IsPrinterName(const std::u16string& name) {
    return !name.empty() && name.size() <= MAX_PATH && name.find_first_of(u"\\,") == name.npos;
}

// A name "\\server\printer" names a printer stored with that server name.
DWORD FindPrinter(const std::u16string& name, std::vector<registry::Value>* values) {
    // For "\\srv\Laser" split is 5: "Laser" is looked up by a second call, and "\\srv" is compared
    // with the stored server name, which therefore has to include its leading backslashes. On a
    // mismatch *values is already filled, so callers must go by the status.
    if (name.size() > 2 && name.compare(0, 2, u"\\\\") == 0) {
        size_t split = name.find(u'\\', 2);
        if (split == name.npos) return ERROR_INVALID_PRINTER_NAME;
        DWORD st = FindPrinter(name.substr(split + 1), values);
        if (st != ERROR_SUCCESS) return st;
        std::u16string server = registry::StringOf(*values, u"Server Name");
        return FoldPath(server) == FoldPath(name.substr(0, split)) ? ERROR_SUCCESS
                                                                   : ERROR_INVALID_PRINTER_NAME;
    }
    if (!IsPrinterName(name)) return ERROR_INVALID_PRINTER_NAME;
    LSTATUS st = registry::QueryValues(registry::Hive::LocalMachine, PrinterPath(name), values);
    // Only a missing key becomes a bad name; other registry errors reach the caller unchanged.
    return st == ERROR_FILE_NOT_FOUND ? ERROR_INVALID_PRINTER_NAME : static_cast<DWORD>(st);
}

// Characters that a file name can't hold become '_', so "Lab:A/4" gives "Lab_A_4.prn".
std::string OutputHostPath(const std::u16string& printer) {
    std::u16string file = printer;
    for (auto& c : file) {
        if (c < 0x20 || std::u16string_view(u"<>:\"/\\|?*").find(c) != std::u16string_view::npos)
            c = u'_';
    }
    return MapPath(u"C:\\spool\\" + file + u".prn");
}

HANDLE AddPrinterHandle(const std::u16string& printer, DWORD access) {
    std::unique_ptr<PrinterHandle> record(new (std::nothrow) PrinterHandle);
    if (!record) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    record->printer = printer;
    record->access = access;
    HANDLE h = AddHandle(&kPrinterKind, record.get());
    // The record is given up only once the handle exists; if AddHandle fails, the unique_ptr frees
    // it.
    if (h) record.release();
    return h;
}

BOOL ClosePrinterHandle(HANDLE h) { return CloseHandleOf(h, &kPrinterKind); }

// The hold is taken before the lock, and member order releases them in reverse, so the mutex is
// unlocked before the record can go away. For an unknown handle handle_ stays null and nothing is
// locked.
HandleLock::HandleLock(HANDLE h) : hold_(h, &kPrinterKind) {
    if (!hold_) return;
    handle_ = hold_.as<PrinterHandle>();
    lock_ = std::unique_lock<std::mutex>(handle_->lock);
}

// Copies the fields out and unlocks on return, so callers do registry work without the lock. The
// mutex is not recursive: don't call this while holding a HandleLock on the same handle.
DWORD HandlePrinter(HANDLE h, std::u16string* name, DWORD* access) {
    HandleLock lock(h);
    if (!lock.get()) return ERROR_INVALID_HANDLE;
    *name = lock.get()->printer;
    *access = lock.get()->access;
    return ERROR_SUCCESS;
}

// The record is copied here, so its plain fields must be set before the packer is made.
InfoPacker::InfoPacker(const void* record, size_t recordSize)
    : record_(static_cast<const BYTE*>(record), static_cast<const BYTE*>(record) + recordSize) {}

// The terminating null is packed too: "A4" takes 6 bytes, and an empty string still gets a valid
// pointer to 2 bytes.
void InfoPacker::AddString(size_t offset, const std::u16string& text) {
    const BYTE* p = reinterpret_cast<const BYTE*>(text.c_str());
    pieces_.push_back({offset, std::vector<BYTE>(p, p + (text.size() + 1) * sizeof(char16_t))});
}

void InfoPacker::AddBlob(size_t offset, const std::vector<BYTE>& bytes) {
    pieces_.push_back({offset, bytes});
}

// Must step through the pieces exactly as Deliver does. With 4-byte pointers, a 10-byte record and
// pieces of 6 and 4 bytes give 12 + 6 = 18, then 20 + 4 = 24.
DWORD InfoPacker::Needed() const {
    size_t n = record_.size();
    for (const auto& piece : pieces_) n = Align(n, sizeof(void*)) + piece.bytes.size();
    return static_cast<DWORD>(n);
}

BOOL InfoPacker::Deliver(LPBYTE buffer, DWORD cbBuf, LPDWORD pcbNeeded) const {
    if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
    *pcbNeeded = Needed();
    // The size is already stored, so a null buffer serves as a size query.
    if (!buffer || cbBuf < *pcbNeeded) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(buffer, record_.data(), record_.size());
    size_t at = record_.size();
    for (const auto& piece : pieces_) {
        at = Align(at, sizeof(void*));
        BYTE* where = buffer + at;
        if (!piece.bytes.empty()) std::memcpy(where, piece.bytes.data(), piece.bytes.size());
        // Overwrites the pointer field in the copied record, which is why the record goes in
        // first. The address lies inside the caller's buffer, so the result can't be moved by a
        // plain copy.
        std::memcpy(buffer + piece.offset, &where, sizeof where);
        at += piece.bytes.size();
    }
    return TRUE;
}

std::u16string DriverFilePath(const std::u16string& file) {
    // A name with '\' or ':' already carries a location and is returned as it is.
    if (file.empty() || file.find_first_of(u"\\:") != file.npos) return file;
    return std::u16string(kDriverDirectory) + u"\\3\\" + file;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace winplat::spool
