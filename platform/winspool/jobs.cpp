// Jobs: the bytes of every document are appended to the printer's output
// file (C:\spool\<printer name>.prn); WritePrinter also records them.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <new>

#include "winspool/spooler.h"

namespace {

namespace spool = winplat::spool;
using spool::Fail;

std::atomic<DWORD> g_nextJobId{1};

DWORD ErrorOf(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_WRITE_FAULT;
    }
}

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

bool WriteAll(int fd, const BYTE* p, DWORD n) {
    for (DWORD done = 0; done < n;) {
        ssize_t r = ::write(fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += static_cast<DWORD>(r);
    }
    return true;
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
        job->fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (job->fd < 0) return Fail(ErrorOf(errno));
        job->startSize = ::lseek(job->fd, 0, SEEK_END);
        if (job->startSize < 0) return Fail(ErrorOf(errno));
        do job->id = g_nextJobId++;
        while (!job->id);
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
    int r = ::close(h->job->fd);
    int err = errno;
    h->job->fd = -1;
    h->job.reset();
    return r == 0 ? TRUE : Fail(ErrorOf(err));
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
    int r = ::ftruncate(h->job->fd, h->job->startSize);
    int err = errno;
    h->job.reset();
    return r == 0 ? TRUE : Fail(ErrorOf(err));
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
        if (!WriteAll(h->job->fd, bytes, count)) return Fail(ErrorOf(errno));
        spool::WriteLog& log = spool::Writes();
        std::lock_guard<std::mutex> guard(log.lock);
        log.writes.push_back(std::move(record));
        *pcWritten = count;
        return TRUE;
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}
