// Operations on files and folders by name: delete, folders, attributes,
// copy and move. The read-only attribute is kept as the host file's write
// permission, the hidden attribute in a set of host paths; a file reports
// FILE_ATTRIBUTE_NORMAL otherwise.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>

#include "kernel32/files.h"
#include "kernel32/paths.h"

namespace winplat {

// Carries out file and folder operations by name on the host file system and reports failures as
// Win32 codes. CheckedHostPath turns the Windows path into a host path, where an empty result
// means the error is already set. Existing then stats the entry, MayReplace applies the Windows
// rules the host lacks, and the host call follows, with its errno translated by ErrnoError. The
// set of hidden paths has its own mutex, and whether a file is open is asked of the table of open
// files through FileIsOpen.
std::string CheckedHostPath(LPCWSTR windowsPath) {
    if (!windowsPath || !*windowsPath) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return {};
    }
    std::u16string p(windowsPath);
    // Skips a drive prefix so that its colon passes. In C:\a:b the scan starts at index 2 and the
    // colon at index 4 gives ERROR_INVALID_NAME.
    size_t start = p.size() >= 2 && p[1] == u':' ? 2 : 0;
    for (size_t i = start; i < p.size(); ++i) {
        char16_t c = p[i];
        if (c < 32 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*' ||
            c == u':') {
            SetLastError(ERROR_INVALID_NAME);
            return {};
        }
    }
    std::string host = MapPath(p);
    if (host.empty()) SetLastError(ERROR_PATH_NOT_FOUND);  // no root
    return host;
}

// Looks only at the direct parent: for /r/d/f the answer depends on whether /r/d is a folder. It
// calls stat and may change errno, so callers pass on or save errno first.
DWORD MissingError(const std::string& host) {
    size_t slash = host.rfind('/');
    struct stat st;
    if (slash != std::string::npos && ::stat(host.substr(0, slash).c_str(), &st) == 0 &&
        S_ISDIR(st.st_mode))
        return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
}

// ENOENT alone does not say whether the file or its folder is missing, so the parent is looked up.
// Codes not listed, such as EACCES, EPERM and EROFS, become ERROR_ACCESS_DENIED.
DWORD ErrnoError(int err, const std::string& host) {
    switch (err) {
    case ENOENT: return MissingError(host);
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_ACCESS_DENIED;
    }
}

namespace {

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Whether host names an existing entry; sets the error when it does not.
bool Existing(const std::string& host, struct stat* st) {
    // On success st is filled for the caller's own checks of type and permission.
    if (::stat(host.c_str(), st) == 0) return true;
    SetLastError(ErrnoError(errno, host));
    return false;
}

// The checks before an existing file is replaced or removed.
DWORD MayReplace(const std::string& host, const struct stat& st) {
    // The host would let a read-only or open file be unlinked, since that depends on the folder's
    // permissions, so both are refused here. Read-only is reported before open.
    if (S_ISDIR(st.st_mode) || IsReadOnly(st)) return ERROR_ACCESS_DENIED;
    if (FileIsOpen(host)) return ERROR_SHARING_VIOLATION;
    return 0;
}

// Copies from the current offsets until read returns 0. A short write is continued: if 40000 of
// 65536 bytes go out, the next write starts at buf + 40000. A write of 0 bytes counts as failure,
// which keeps the loop from spinning.
bool CopyBytes(int in, int out) {
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

}  // namespace
}  // namespace winplat

using namespace winplat;

namespace {

// Host paths marked hidden, in the form HiddenKey gives them. The lock guards the set.
struct HiddenPaths {
    std::mutex lock;
    std::set<std::string> paths;
};

HiddenPaths& Hidden() {
    // Never deleted, so the set is still there for calls made while the process exits.
    static HiddenPaths* h = new HiddenPaths;
    return *h;
}

// Drops trailing slashes so that /r/d/ and /r/d share one entry; a lone / stays.
std::string HiddenKey(std::string host) {
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    return host;
}

bool IsHidden(const std::string& host) {
    std::lock_guard<std::mutex> guard(Hidden().lock);
    return Hidden().paths.count(HiddenKey(host)) != 0;
}

void SetHidden(const std::string& host, bool hidden) {
    std::lock_guard<std::mutex> guard(Hidden().lock);
    if (hidden)
        Hidden().paths.insert(HiddenKey(host));
    else
        Hidden().paths.erase(HiddenKey(host));
}

}  // namespace

// A file that is still open cannot be deleted.
WINBASEAPI BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
    std::string host = CheckedHostPath(lpFileName);
    struct stat st;
    if (host.empty() || !Existing(host, &st)) return FALSE;
    // Runs before the fault check, so a delete refused here does not use up a count of an injected
    // fault.
    if (DWORD error = MayReplace(host, st)) return Fail(error);
    if (FileFaultHits(kOpDelete)) return Fail(ERROR_ACCESS_DENIED);
    if (::unlink(host.c_str()) != 0) return Fail(ErrnoError(errno, host));
    // Without this a new file of the same name would start out hidden.
    SetHidden(host, false);
    return TRUE;
}

WINBASEAPI BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName,
                                        LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
    std::string host = CheckedHostPath(lpPathName);
    if (host.empty()) return FALSE;
    // ENOENT from mkdir means that a parent is missing, which is a path error, so it does not go
    // through ErrnoError.
    if (::mkdir(host.c_str(), 0755) != 0)
        return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrnoError(errno, host));
    return TRUE;
}

WINBASEAPI BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName) {
    std::string host = CheckedHostPath(lpPathName);
    struct stat st;
    if (host.empty() || !Existing(host, &st)) return FALSE;
    // Names a file as the cause with its own code; rmdir itself refuses a folder that is not
    // empty.
    if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
    if (::rmdir(host.c_str()) != 0) return Fail(ErrnoError(errno, host));
    SetHidden(host, false);
    return TRUE;
}

WINBASEAPI DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
    std::string host = CheckedHostPath(lpFileName);
    struct stat st;
    if (host.empty() || !Existing(host, &st)) return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (IsReadOnly(st)) attributes |= FILE_ATTRIBUTE_READONLY;
    if (IsHidden(host)) attributes |= FILE_ATTRIBUTE_HIDDEN;
    // FILE_ATTRIBUTE_NORMAL is reported only when no other attribute is set.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

WINBASEAPI BOOL WINAPI SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
    std::string host = CheckedHostPath(lpFileName);
    struct stat st;
    if (host.empty() || !Existing(host, &st)) return FALSE;
    mode_t mode = st.st_mode & 07777;
    // Read-only clears the write bits for all classes, 0644 to 0444; clearing it gives write
    // permission back to the owner only, 0444 to 0644.
    mode = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? mode & ~mode_t{0222} : mode | S_IWUSR;
    if (::chmod(host.c_str(), mode) != 0) return Fail(ErrnoError(errno, host));
    // Comes after chmod, so a failed call leaves the hidden mark as it was.
    SetHidden(host, (dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0);
    return TRUE;
}

// The copy takes the source's read-only attribute. A source open without
// read sharing, or a destination that is open, fails with a sharing violation.
WINBASEAPI BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName,
                                 BOOL bFailIfExists) {
    // Opening through CreateFileW applies the share modes and the open fault to the source.
    // Sharing only reads also makes the copy fail while another handle has the source open for
    // writing.
    HANDLE in = CreateFileW(lpExistingFileName, GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return FALSE;
    std::string from = CheckedHostPath(lpExistingFileName);
    std::string to = CheckedHostPath(lpNewFileName);
    struct stat src, dst;
    DWORD error = 0;
    if (to.empty()) {
        error = GetLastError();
    } else if (::stat(to.c_str(), &dst) == 0) {
        // The source handle is still open here, so copying a file onto itself is caught as a
        // sharing violation before O_TRUNC could empty it.
        error = bFailIfExists ? ERROR_FILE_EXISTS : MayReplace(to, dst);
    }
    // The host descriptor is taken before CloseHandle, so the source is held without a gap.
    int infd = error ? -1 : ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    CloseHandle(in);
    if (error) return Fail(error);
    if (infd < 0 || ::fstat(infd, &src) != 0) {
        if (infd >= 0) ::close(infd);
        return Fail(ErrnoError(errno, from));
    }
    int outfd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (outfd < 0) {
        ::close(infd);
        return Fail(ErrnoError(errno, to));
    }
    bool ok = CopyBytes(infd, outfd);
    ::close(infd);
    // fchmod sets the mode whatever the umask or the old destination had. It stands before ok so
    // that it runs even after a failed copy.
    ok = ::fchmod(outfd, src.st_mode & 07777) == 0 && ok;
    if (::close(outfd) != 0 || !ok) return Fail(ERROR_WRITE_FAULT);
    return TRUE;
}

WINBASEAPI BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
    std::string from = CheckedHostPath(lpExistingFileName);
    // When the source path is bad the second check is skipped, which keeps the first error code.
    std::string to = from.empty() ? from : CheckedHostPath(lpNewFileName);
    struct stat st;
    if (to.empty() || !Existing(from, &st)) return FALSE;
    // rename would silently replace an existing target, so that case is refused first. st is only
    // scratch space here.
    if (::stat(to.c_str(), &st) == 0) return Fail(ERROR_ALREADY_EXISTS);
    if (FileIsOpen(from)) return Fail(ERROR_SHARING_VIOLATION);
    if (::rename(from.c_str(), to.c_str()) != 0)
        return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrnoError(errno, to));
    return TRUE;
}
