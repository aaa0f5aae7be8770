// Shared parts of the spooler: where printers and drivers live in the
// registry, printer handles, and packing of info records.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "advapi32/registry_store.h"
#include "kernel32/handles.h"
#include "winspool.h"

namespace winplat::spool {

inline constexpr char16_t kDriverDirectory[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86";
inline constexpr char16_t kEnvironment[] = u"Windows NT x86";
inline constexpr char16_t kPrinterData[] = u"PrinterDriverData";

registry::KeyPath PrinterPath(const std::u16string& printer);
registry::KeyPath PrinterDataPath(const std::u16string& printer);
registry::KeyPath DriverPath(const std::u16string& driver);

// A printer name as a local printer may have it: not empty, no '\' or ','.
bool IsPrinterName(const std::u16string& name);
// Finds a printer without regard to case: ERROR_SUCCESS with its values, or
// ERROR_INVALID_PRINTER_NAME.
DWORD FindPrinter(const std::u16string& name, std::vector<registry::Value>* values);
// Host path of the file that a printer's jobs are appended to.
std::string OutputHostPath(const std::u16string& printer);

// Where an open document's bytes go (winspool/output.cpp); it outlives the
// job while its bytes wait for the jobs before them.
struct JobOutput;

struct Job {
    DWORD id = 0;
    std::shared_ptr<JobOutput> output;
    // A job still open is ended, its bytes kept.
    ~Job();
};

// The job's output: ERROR_SUCCESS or the error of the file operation
// that failed. All under one lock of the printers' output.
DWORD BeginOutput(Job* job, const std::string& output);
DWORD WriteOutput(Job* job, const BYTE* bytes, DWORD count);
// Ended: the bytes are in the output file, or follow when the jobs before
// them are out.
DWORD EndOutput(Job* job);
// Takes the job's bytes back out.
DWORD AbortOutput(Job* job);

// What a printer handle holds. Calls that use it hold its lock.
struct PrinterHandle {
    std::u16string printer;  // the name as stored
    DWORD access = 0;
    std::unique_ptr<Job> job;
    std::mutex lock;
};

// A new printer handle; nullptr (ERROR_NOT_ENOUGH_MEMORY) when none can be made.
HANDLE AddPrinterHandle(const std::u16string& printer, DWORD access);
// Closes a printer handle; a document still open is ended when the last call
// using the handle is done. FALSE (ERROR_INVALID_HANDLE) for an unknown handle.
BOOL ClosePrinterHandle(HANDLE h);

// Holds a printer handle's record, locked, while a call uses it.
class HandleLock {
public:
    explicit HandleLock(HANDLE h);
    // The record, or NULL for an unknown handle.
    PrinterHandle* get() const { return handle_; }

private:
    HandleHold hold_;
    std::unique_lock<std::mutex> lock_;
    PrinterHandle* handle_ = nullptr;
};

// The name of the printer behind a handle and the rights it was opened
// with; ERROR_INVALID_HANDLE for an unknown handle.
DWORD HandlePrinter(HANDLE h, std::u16string* name, DWORD* access);

// Packs a record and the strings and blobs it points to into a caller's
// buffer: the record first, then each piece at an aligned offset.
class InfoPacker {
public:
    InfoPacker(const void* record, size_t recordSize);
    // The field at 'offset' of the record will point at a copy of text.
    void AddString(size_t offset, const std::u16string& text);
    void AddBlob(size_t offset, const std::vector<BYTE>& bytes);
    DWORD Needed() const;
    // Sets *pcbNeeded; copies and returns TRUE when the buffer holds the
    // whole, else FALSE with ERROR_INSUFFICIENT_BUFFER.
    BOOL Deliver(LPBYTE buffer, DWORD cbBuf, LPDWORD pcbNeeded) const;

private:
    struct Piece {
        size_t offset;
        std::vector<BYTE> bytes;
    };
    std::vector<BYTE> record_;
    std::vector<Piece> pieces_;
};

// The full path of a driver file: names without a folder lie in the driver
// directory's version folder; "" stays "".
std::u16string DriverFilePath(const std::u16string& file);
// The configuration module of a driver, loaded by its path; NULL with the
// last error set.
HMODULE LoadConfigModule(const std::u16string& driver);

// What WritePrinter wrote, and the calls to fail or cut short: countdowns
// of calls, 0 when off.
struct WriteLog {
    std::mutex lock;
    std::vector<std::vector<BYTE>> writes;
    unsigned long failIn = 0;
    unsigned long shortIn = 0;
    DWORD shortBytes = 0;
};
WriteLog& Writes();

// Sets the last error and returns FALSE.
BOOL Fail(DWORD error);

}  // namespace winplat::spool
