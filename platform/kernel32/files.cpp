// File handles: CreateFileW with share modes enforced between the process's
// open handles, access rights enforced on reads and writes, delete on close.
#include "kernel32/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "kernel32/control.h"
#include "kernel32/handles.h"
#include "kernel32/paths.h"

namespace winplat {
namespace {

// Implements Win32 file handles on host descriptors. CreateFileW checks the request against the
// files already open, opens the descriptor and records an OpenFile both in the handle table and in
// FileState. The other calls pin that record with a FileRef, check access, let an injected fault
// strike and then act on the descriptor; CloseFile takes the record out, deletes the file if asked
// and frees it. One mutex guards the list, the fault counters and the write budget. It is not
// recursive, so FileFaultHits, FileIsOpen and BudgetAllows must be called without holding it.
struct OpenFile {
    int fd;
    // The path used at open, needed again to unlink the file on close.
    std::string host;
    // Device and inode together identify the file, so two paths to the same file still meet in the
    // sharing checks.
    dev_t dev;
    ino_t ino;
    // The rights the handle was given. The descriptor may allow more, so reads and writes must
    // check these flags.
    bool canRead;
    bool canWrite;
    // What this handle lets others do, as FILE_SHARE_ bits.
    DWORD share;
    // May also be set later, when another handle of the same file closes and passes the duty on.
    bool deleteOnClose;
};

struct FileState {
    std::mutex lock;
    // Records of open handles. CloseFile removes a record before freeing it, so the pointers stay
    // valid under the lock.
    std::vector<OpenFile*> open;
    // Operations left until the fault strikes, one counter for each FileOpIndex; 0 means no fault
    // is set.
    unsigned long failAt[kOpCount] = {};
    bool budgetOn = false;
    // Bytes that may still be written; it counts only while budgetOn is true.
    size_t budget = 0;
};

FileState& TheFiles() {
    static FileState* state = new FileState;
    return *state;
}

BOOL CloseFile(void* object);
// The address of this object marks file handles: it is passed when a handle is added, looked up or
// counted.
const HandleKind kFileKind = {"file", CloseFile};

// Two opens of one file agree when each grants the sharing the other's
// access needs. A handle without read or write access takes no part.
bool SharingConflict(const FileState& s, const struct stat& st, bool read, bool write,
                     DWORD share) {
    if (!read && !write) return false;
    for (const OpenFile* f : s.open) {
        if (f->dev != st.st_dev || f->ino != st.st_ino || (!f->canRead && !f->canWrite)) continue;
        // Both directions are tested. A reader that shares only reads blocks a new writer, and a
        // new reader that shares only reads is refused while a writer is open, even if that writer
        // shares everything.
        if ((read && !(f->share & FILE_SHARE_READ)) || (write && !(f->share & FILE_SHARE_WRITE)) ||
            (f->canRead && !(share & FILE_SHARE_READ)) ||
            (f->canWrite && !(share & FILE_SHARE_WRITE)))
            return true;
    }
    return false;
}

// Runs when the handle is closed and no call uses the file any more.
BOOL CloseFile(void* object) {
    auto* f = static_cast<OpenFile*>(object);
    FileState& s = TheFiles();
    // Held through unlink and close, so CreateFileW cannot open the file halfway through its
    // removal.
    std::lock_guard<std::mutex> guard(s.lock);
    OpenFile* heir = nullptr;
    for (auto it = s.open.begin(); it != s.open.end();) {
        if (*it == f) {
            it = s.open.erase(it);
            continue;
        }
        // Any other handle of the same file will do as heir; the last one found is kept.
        if ((*it)->dev == f->dev && (*it)->ino == f->ino) heir = *it;
        ++it;
    }
    // The file goes when its last handle closes.
    if (f->deleteOnClose) {
        // With another handle open the deletion is handed over. Of three handles where one asked
        // for deletion, the file stays until the third is closed.
        if (heir)
            heir->deleteOnClose = true;
        else
            ::unlink(f->host.c_str());
    }
    int rc = ::close(f->fd);
    delete f;
    if (rc != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// One call's use of an open file: the file outlives a CloseHandle made on
// another thread until the call is done. ERROR_INVALID_HANDLE when h is no
// file handle.
class FileRef {
public:
    explicit FileRef(HANDLE h) : hold_(h, &kFileKind) {
        if (!hold_) SetLastError(ERROR_INVALID_HANDLE);
    }
    OpenFile* operator->() const { return hold_.as<OpenFile>(); }
    explicit operator bool() const { return static_cast<bool>(hold_); }

private:
    HandleHold hold_;
};

FileRef FileOf(HANDLE h) { return FileRef(h); }

// Checks of an existing file against the request; 0 when it may be opened.
DWORD CheckExisting(const FileState& s, const struct stat& st, DWORD disposition, bool read,
                    bool write, DWORD share, DWORD flags) {
    // Folders cannot be opened through CreateFileW here.
    if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
    if (disposition == CREATE_NEW) return ERROR_FILE_EXISTS;
    // TRUNCATE_EXISTING needs no mention, because CreateFileW accepts it only together with write
    // access.
    bool modifies = write || disposition == CREATE_ALWAYS || (flags & FILE_FLAG_DELETE_ON_CLOSE);
    if (modifies && IsReadOnly(st)) return ERROR_ACCESS_DENIED;
    // Comes before the open in OpenHost, so a refused request never truncates a file that someone
    // else is using.
    if (SharingConflict(s, st, read, write, share)) return ERROR_SHARING_VIOLATION;
    return 0;
}

// Opens or creates host; fd or -1 with *error set.
int OpenHost(FileState& s, const std::string& host, DWORD disposition, bool read, bool write,
             DWORD share, DWORD flags, bool* existed, DWORD* error) {
    struct stat st;
    *existed = ::stat(host.c_str(), &st) == 0;
    if (*existed) {
        // The caller holds s.lock from this check until the new record is in the list; otherwise
        // two conflicting opens could both pass.
        if ((*error = CheckExisting(s, st, disposition, read, write, share, flags))) return -1;
        bool truncate = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
        // Truncating needs a writable descriptor even when the handle may only read, as with
        // CREATE_ALWAYS and GENERIC_READ. canWrite still blocks WriteFile on such a handle.
        int mode = truncate ? O_RDWR | O_TRUNC : write ? O_RDWR : O_RDONLY;
        int fd = ::open(host.c_str(), mode | O_CLOEXEC);
        if (fd < 0) *error = ErrnoError(errno, host);
        return fd;
    }
    // The remaining dispositions, CREATE_NEW, CREATE_ALWAYS and OPEN_ALWAYS, create the file.
    if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
        *error = MissingError(host);
        return -1;
    }
    // The read-only flag matters only for a new file. Mode 0444 does not hinder the O_RDWR of the
    // open that creates it.
    mode_t perms = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0644;
    // O_EXCL makes the call fail if the file has appeared since the stat, so a file reported as
    // new really is.
    int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, perms);
    if (fd < 0) *error = ErrnoError(errno, host);
    return fd;
}

// Relies on the five dispositions being consecutive, from CREATE_NEW = 1 to TRUNCATE_EXISTING = 5.
bool ValidDisposition(DWORD d) { return d >= CREATE_NEW && d <= TRUNCATE_EXISTING; }

}  // namespace

bool FileFaultHits(int op) {
    FileState& s = TheFiles();
    std::lock_guard<std::mutex> guard(s.lock);
    // A counter of 3 goes to 2, 1 and 0, and the third call reports the fault. At 0 the first test
    // stops the countdown, so a fault strikes once. op is used as an index unchecked and must be a
    // FileOpIndex below kOpCount.
    return s.failAt[op] && --s.failAt[op] == 0;
}

// Compares device and inode, not names. Unlike SharingConflict it also counts handles without read
// or write access. A path that does not exist is not open.
bool FileIsOpen(const std::string& host) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return false;
    FileState& s = TheFiles();
    std::lock_guard<std::mutex> guard(s.lock);
    for (const OpenFile* f : s.open)
        if (f->dev == st.st_dev && f->ino == st.st_ino) return true;
    return false;
}

}  // namespace winplat

using namespace winplat;

WINBASEAPI HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                     LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                     DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                                     HANDLE hTemplateFile) {
    // GENERIC_ALL grants both reading and writing.
    bool read = dwDesiredAccess & (GENERIC_READ | GENERIC_ALL);
    bool write = dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL);
    if (!ValidDisposition(dwCreationDisposition) ||
        (dwCreationDisposition == TRUNCATE_EXISTING && !write)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string host = CheckedHostPath(lpFileName);
    if (host.empty()) return INVALID_HANDLE_VALUE;
    // Counted only for requests with valid arguments, and before the host file is touched.
    if (FileFaultHits(kOpOpen)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    FileState& s = TheFiles();
    std::lock_guard<std::mutex> guard(s.lock);
    bool existed = false;
    DWORD error = 0;
    // existed is kept for two later uses: undoing a creation and choosing the last error.
    int fd = OpenHost(s, host, dwCreationDisposition, read, write, dwShareMode,
                      dwFlagsAndAttributes, &existed, &error);
    if (fd < 0) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    ::fstat(fd, &st);
    // Identity comes from the descriptor, not from a second look at the path, so it belongs to the
    // file really opened.
    auto* f = new (std::nothrow)
        OpenFile{fd,   host,  st.st_dev,   st.st_ino,
                 read, write, dwShareMode, (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0};
    HANDLE h = f ? AddHandle(&kFileKind, f) : nullptr;
    // Covers a failed allocation as well as a failed AddHandle. A file this call created is
    // removed again, while one that was there before stays.
    if (!h) {
        ::close(fd);
        if (!existed) ::unlink(host.c_str());
        delete f;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    s.open.push_back(f);
    // These two dispositions report through the last error even on success: ERROR_ALREADY_EXISTS
    // tells the caller that the file was there before.
    if (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS)
        SetLastError(existed ? ERROR_ALREADY_EXISTS : NO_ERROR);
    return h;
}

namespace {

// The offset of a positioned read or write on a synchronous handle.
bool SeekToOverlapped(int fd, const OVERLAPPED& at) {
    // OffsetHigh 1 and Offset 5 give 4294967301. The widening must come before the shift, and a
    // set top bit makes the offset negative, which is refused.
    off_t offset = static_cast<off_t>(static_cast<uint64_t>(at.OffsetHigh) << 32 | at.Offset);
    if (offset < 0 || ::lseek(fd, offset, SEEK_SET) < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

}  // namespace

WINBASEAPI BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                                LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
    // Cleared first, so that each failure below reports 0 bytes.
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    // Lives until the function returns and keeps the record and its descriptor alive meanwhile.
    FileRef f = FileOf(hFile);
    if (!f) return FALSE;
    if (!lpBuffer && nNumberOfBytesToRead) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    if (!f->canRead) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (FileFaultHits(kOpRead)) {
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
    }
    // This moves the handle's file pointer, so a later call without OVERLAPPED goes on from where
    // this one ends.
    if (lpOverlapped && !SeekToOverlapped(f->fd, *lpOverlapped)) return FALSE;
    DWORD done = 0;
    auto* out = static_cast<char*>(lpBuffer);
    // Repeats short reads until the buffer is full or the file ends.
    while (done < nNumberOfBytesToRead) {
        ssize_t n = ::read(f->fd, out + done, nNumberOfBytesToRead - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetLastError(ERROR_READ_FAULT);
            return FALSE;
        }
        // The end of the file is no error: the call succeeds with fewer bytes, or with 0 when it
        // started there.
        if (n == 0) break;
        done += static_cast<DWORD>(n);
    }
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
    return TRUE;
}

namespace {

// How many of n bytes the write budget still allows.
DWORD BudgetAllows(DWORD n) {
    // The bytes are charged before they are written. With a budget of 10, two requests of 6 are
    // allowed 6 and 4, and later ones 0.
    FileState& s = TheFiles();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.budgetOn) return n;
    DWORD allowed = s.budget < n ? static_cast<DWORD>(s.budget) : n;
    s.budget -= allowed;
    return allowed;
}

// Keeps *done current after each partial write, so the caller can report what reached the file
// before a failure.
bool WriteAll(int fd, const char* data, DWORD n, DWORD* done) {
    while (*done < n) {
        ssize_t w = ::write(fd, data + *done, n - *done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        *done += static_cast<DWORD>(w);
    }
    return true;
}

}  // namespace

// Past the write budget the bytes that fit are written and the call fails
// with ERROR_DISK_FULL, as on a full disk.
WINBASEAPI BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                                 LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
    FileRef f = FileOf(hFile);
    if (!f) return FALSE;
    if (!lpBuffer && nNumberOfBytesToWrite) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    if (!f->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (FileFaultHits(kOpWrite)) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    if (lpOverlapped && !SeekToOverlapped(f->fd, *lpOverlapped)) return FALSE;
    // Taken after all other checks, so a rejected call uses none of the budget.
    DWORD allowed = BudgetAllows(nNumberOfBytesToWrite);
    DWORD done = 0;
    bool ok = WriteAll(f->fd, static_cast<const char*>(lpBuffer), allowed, &done);
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
    if (!ok || allowed < nNumberOfBytesToWrite) {
        // ok with a shortened length means that the budget ran out; otherwise errno from the
        // failed write decides. Nothing may change errno between WriteAll and this line.
        SetLastError(ok || errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

// Works out the target position first and moves the pointer only at the end. A high part of -1
// with a low part of -10 means ten bytes back, the same as -10 without a high part.
WINBASEAPI DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove,
                                       PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    FileRef f = FileOf(hFile);
    if (!f) return INVALID_SET_FILE_POINTER;
    int whence = dwMoveMethod == FILE_BEGIN     ? SEEK_SET
                 : dwMoveMethod == FILE_CURRENT ? SEEK_CUR
                 : dwMoveMethod == FILE_END     ? SEEK_END
                                                : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (FileFaultHits(kOpSeek)) {
        SetLastError(ERROR_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // With a high part the distance is one signed 64-bit value.
    int64_t distance =
        lpDistanceToMoveHigh
            ? static_cast<int64_t>(
                  (static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                  static_cast<uint32_t>(lDistanceToMove))
            : lDistanceToMove;
    // The base is read without moving: a failed call leaves the pointer.
    off_t base = 0;
    struct stat st;
    if (whence == SEEK_CUR) base = ::lseek(f->fd, 0, SEEK_CUR);
    // The size comes from fstat, since seeking to the end would already move the pointer.
    if (whence == SEEK_END) base = ::fstat(f->fd, &st) == 0 ? st.st_size : -1;
    if (base < 0) {
        SetLastError(ERROR_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t target = static_cast<int64_t>(base) + distance;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the caller sees only 32 bits, and 0xFFFFFFFF is the failure value, so
    // 0xFFFFFFFE is the last position allowed.
    if (!lpDistanceToMoveHigh && target > 0xFFFFFFFELL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (::lseek(f->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        SetLastError(ERROR_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(target >> 32);
    DWORD low = static_cast<DWORD>(target & 0xFFFFFFFF);
    // Position 0x1FFFFFFFF has the low half 0xFFFFFFFF, which looks like a failure; NO_ERROR lets
    // the caller tell them apart.
    if (low == INVALID_SET_FILE_POINTER) SetLastError(NO_ERROR);
    return low;
}

// Cuts or extends the file to the current file pointer; ftruncate fills an extension with zeros.
// The pointer itself does not move.
WINBASEAPI BOOL WINAPI SetEndOfFile(HANDLE hFile) {
    FileRef f = FileOf(hFile);
    if (!f) return FALSE;
    off_t at = ::lseek(f->fd, 0, SEEK_CUR);
    if (!f->canWrite || at < 0 || ::ftruncate(f->fd, at) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

WINBASEAPI DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    FileRef f = FileOf(hFile);
    struct stat st;
    if (!f || ::fstat(f->fd, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    // A file of 5 GiB gives the high part 1 and the low part 1073741824. Without lpFileSizeHigh
    // the caller gets only the low part.
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    DWORD low = static_cast<DWORD>(size & 0xFFFFFFFF);
    // Marks a real size whose low half equals INVALID_FILE_SIZE as a success.
    if (low == INVALID_FILE_SIZE) SetLastError(NO_ERROR);
    return low;
}

WINBASEAPI BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
    FileRef f = FileOf(hFile);
    if (!f) return FALSE;
    // A handle opened only for reading is refused, although fsync would accept its descriptor.
    if (!f->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::fsync(f->fd) != 0) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

namespace winplat::k32 {

// nth 1 hits the next operation of that kind and 0 switches the fault off. A new value replaces a
// running countdown, and an op out of range is ignored.
void FileFailAt(int op, unsigned long nth) {
    FileState& s = TheFiles();
    std::lock_guard<std::mutex> guard(s.lock);
    if (op >= 0 && op < kOpCount) s.failAt[op] = nth;
}

void FileWriteBudget(size_t bytes) {
    FileState& s = TheFiles();
    std::lock_guard<std::mutex> guard(s.lock);
    // 0 lifts the limit; it does not stand for a full disk.
    s.budgetOn = bytes != 0;
    s.budget = bytes;
}

size_t FileHandlesOpen() { return CountHandles(&kFileKind); }

}  // namespace winplat::k32
