// Jobs: the bytes of every document are appended to the printer's output
// file (C:\spool\<printer name>.prn), one job after another
// (winspool/output.cpp); WritePrinter also records them.

#include <atomic>
#include <filesystem>
#include <new>

#include "winspool/spooler.h"

namespace {

namespace spool = winplat::spool;
using spool::Fail;

std::atomic<DWORD> g_nextJobId{1};

// The handle's record when it has a document open; else NULL with the last
// error set.
spool::PrinterHandle* WithDocument(const spool::HandleLock& lock) {
    spool::PrinterHandle* h = lock.get();
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!h->job) {
        SetLastError(ERROR_SPL_NO_STARTDOC);
        return nullptr;
    }
    return h;
}

// Decides the fate of one WritePrinter call: false when it must fail, else
// the number of bytes it may write in *count.
bool TakeFault(DWORD* count) {
    spool::WriteLog& log = spool::Writes();
    std::lock_guard<std::mutex> guard(log.lock);
    bool fail = log.failIn && --log.failIn == 0;
    bool cut = log.shortIn && --log.shortIn == 0;
    if (cut && log.shortBytes < *count) *count = log.shortBytes;
    return !fail;
}

}  // namespace

namespace winplat::spool {

WriteLog& Writes() {
    static WriteLog* log = new WriteLog;
    return *log;
}

}  // namespace winplat::spool

WINBASEAPI DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
    try {
        spool::HandleLock lock(hPrinter);
        spool::PrinterHandle* h = lock.get();
        if (!h) return Fail(ERROR_INVALID_HANDLE);
        if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
        if (!pDocInfo) return Fail(ERROR_INVALID_PARAMETER);
        if (!(h->access & PRINTER_ACCESS_USE)) return Fail(ERROR_ACCESS_DENIED);
        if (h->job) return Fail(ERROR_INVALID_PRINTER_STATE);
        std::filesystem::path path = spool::OutputHostPath(h->printer);
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        auto job = std::make_unique<spool::Job>();
        do job->id = g_nextJobId++;
        while (!job->id);
        if (DWORD error = spool::BeginOutput(job.get(), path.string())) return Fail(error);
        h->job = std::move(job);
        return h->job->id;
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

WINBASEAPI BOOL WINAPI EndDocPrinter(HANDLE hPrinter) {
    spool::HandleLock lock(hPrinter);
    spool::PrinterHandle* h = WithDocument(lock);
    if (!h) return FALSE;
    DWORD error = spool::EndOutput(h->job.get());
    h->job.reset();
    return error ? Fail(error) : TRUE;
}

WINBASEAPI BOOL WINAPI StartPagePrinter(HANDLE hPrinter) {
    spool::HandleLock lock(hPrinter);
    return WithDocument(lock) ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI EndPagePrinter(HANDLE hPrinter) {
    spool::HandleLock lock(hPrinter);
    return WithDocument(lock) ? TRUE : FALSE;
}

// Ends the document and takes its bytes back out of the output file.
WINBASEAPI BOOL WINAPI AbortPrinter(HANDLE hPrinter) {
    spool::HandleLock lock(hPrinter);
    spool::PrinterHandle* h = WithDocument(lock);
    if (!h) return FALSE;
    DWORD error = spool::AbortOutput(h->job.get());
    h->job.reset();
    return error ? Fail(error) : TRUE;
}

WINBASEAPI BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
    if (!pcWritten) return Fail(ERROR_INVALID_PARAMETER);
    *pcWritten = 0;
    try {
        spool::HandleLock lock(hPrinter);
        spool::PrinterHandle* h = WithDocument(lock);
        if (!h) return FALSE;
        if (!pBuf && cbBuf) return Fail(ERROR_INVALID_PARAMETER);
        DWORD count = cbBuf;
        if (!TakeFault(&count)) return Fail(ERROR_WRITE_FAULT);
        const BYTE* bytes = static_cast<const BYTE*>(pBuf);
        std::vector<BYTE> record(bytes, bytes + count);
        if (DWORD error = spool::WriteOutput(h->job.get(), bytes, count)) return Fail(error);
        spool::WriteLog& log = spool::Writes();
        std::lock_guard<std::mutex> guard(log.lock);
        log.writes.push_back(std::move(record));
        *pcWritten = count;
        return TRUE;
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}
