// The system version: Windows XP (5.1 build 2600, Service Pack 2) unless a
// test sets another, and VerifyVersionInfoW against it.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "kernel32/control.h"
#include "windows.h"

namespace winplat {
namespace {

// Holds one simulated system version under a mutex and answers version queries from it. Queries
// work on a copy taken by Current, so comparing and copying out run without the lock.
// VerSetConditionMask packs a three-bit condition per version part into a mask, and
// VerifyVersionInfoW unpacks it with ConditionOf to choose each comparison. The k32 setters each
// replace some of the fields and leave the others, so a new version number keeps the earlier
// service pack until that is set too.
struct Version {
    std::mutex lock;
    OSVERSIONINFOEXW info = Default();
    bool terminalServices = false;

    static OSVERSIONINFOEXW Default() {
        OSVERSIONINFOEXW v{};
        v.dwOSVersionInfoSize = sizeof v;
        v.dwMajorVersion = 5;
        v.dwMinorVersion = 1;
        v.dwBuildNumber = 2600;
        v.dwPlatformId = VER_PLATFORM_WIN32_NT;
        const char16_t sp[] = u"Service Pack 2";
        // The count is 15: the 14 characters and the terminating NUL.
        std::char_traits<char16_t>::copy(v.szCSDVersion, sp, sizeof sp / sizeof sp[0]);
        v.wServicePackMajor = 2;
        v.wSuiteMask = VER_SUITE_SINGLEUSERTS;
        v.wProductType = VER_NT_WORKSTATION;
        return v;
    }
};

Version& TheVersion() {
    // Created on first use and never deleted, so it stays usable while other static objects are
    // being destroyed.
    static Version* version = new Version;
    return *version;
}

OSVERSIONINFOEXW Current() {
    Version& v = TheVersion();
    std::lock_guard<std::mutex> guard(v.lock);
    OSVERSIONINFOEXW info = v.info;
    // Kept as a separate switch, so that IdentityVersion can replace the suite mask without
    // turning terminal services off.
    if (v.terminalServices) info.wSuiteMask |= VER_SUITE_TERMINAL;
    return info;
}

// The condition a mask holds for one type bit (three bits per type).
BYTE ConditionOf(DWORDLONG mask, DWORD typeBit) {
    // The index is the position of the type bit: VER_BUILDNUMBER is 4, so index 2, and its
    // condition lies in bits 6 to 8 of the mask.
    int index = 0;
    while (typeBit > 1) typeBit >>= 1, ++index;
    return static_cast<BYTE>((mask >> (3 * index)) & 7);
}

bool Compare(int64_t system, int64_t wanted, BYTE condition) {
    switch (condition) {
    case VER_EQUAL: return system == wanted;
    case VER_GREATER: return system > wanted;
    case VER_GREATER_EQUAL: return system >= wanted;
    case VER_LESS: return system < wanted;
    case VER_LESS_EQUAL: return system <= wanted;
    // Covers condition 0, where the mask holds nothing for the part, and the suite conditions
    // VER_AND and VER_OR: a number compared under these is not met.
    default: return false;
    }
}

// Major, minor and service-pack numbers compare as one number, major first,
// under the condition of the most significant part asked for.
bool VersionMet(const OSVERSIONINFOEXW& sys, const OSVERSIONINFOEXW& want, DWORD types,
                DWORDLONG mask) {
    const struct {
        DWORD bit;
        int64_t system, wanted;
    } parts[] = {
        {VER_MAJORVERSION, sys.dwMajorVersion, want.dwMajorVersion},
        {VER_MINORVERSION, sys.dwMinorVersion, want.dwMinorVersion},
        {VER_SERVICEPACKMAJOR, sys.wServicePackMajor, want.wServicePackMajor},
        {VER_SERVICEPACKMINOR, sys.wServicePackMinor, want.wServicePackMinor},
    };
    BYTE condition = 0;
    int64_t system = 0, wanted = 0;
    for (const auto& p : parts) {
        if (!(types & p.bit)) continue;
        // The first part asked for that has a condition sets it for all; conditions of later parts
        // are ignored.
        if (!condition) condition = ConditionOf(mask, p.bit);
        // Moves the earlier parts up by 16 bits, so they outweigh the later ones. System 5.1
        // against wanted 4.10 is 327681 against 262154: greater, although minor 1 is less than 10.
        system = system * 65536 + p.system;
        wanted = wanted * 65536 + p.wanted;
    }
    // With none of these parts asked for, the condition stays 0 and the result is left to the
    // other checks.
    return !condition || Compare(system, wanted, condition);
}

bool SuiteMet(WORD system, WORD wanted, BYTE condition) {
    // VER_AND needs all wanted bits and VER_OR at least one, so an empty wanted mask passes the
    // first and fails the second.
    if (condition == VER_AND) return (system & wanted) == wanted;
    if (condition == VER_OR) return (system & wanted) != 0;
    return false;
}

}  // namespace

namespace k32 {

void IdentityVersion(DWORD major, DWORD minor, DWORD build, WORD suiteMask, BYTE productType) {
    Version& v = TheVersion();
    std::lock_guard<std::mutex> guard(v.lock);
    v.info.dwMajorVersion = major;
    v.info.dwMinorVersion = minor;
    v.info.dwBuildNumber = build;
    v.info.wSuiteMask = suiteMask;
    v.info.wProductType = productType;
}

void IdentityServicePack(const std::u16string& text, WORD major) {
    Version& v = TheVersion();
    std::lock_guard<std::mutex> guard(v.lock);
    // Longer texts are cut to 127 characters, leaving the last of the 128 places for the NUL.
    size_t n = std::min<size_t>(text.size(), 127);
    std::char_traits<char16_t>::copy(v.info.szCSDVersion, text.data(), n);
    v.info.szCSDVersion[n] = 0;
    v.info.wServicePackMajor = major;
}

void IdentityTerminalServices(bool on) {
    Version& v = TheVersion();
    std::lock_guard<std::mutex> guard(v.lock);
    v.terminalServices = on;
}

}  // namespace k32
}  // namespace winplat

using namespace winplat;

// The record's size says which of the two it is.
WINBASEAPI BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW lpVersionInformation) {
    // A null pointer counts as size 0 and so fails with the same error as a wrong size.
    DWORD size = lpVersionInformation ? lpVersionInformation->dwOSVersionInfoSize : 0;
    if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    OSVERSIONINFOEXW info = Current();
    // The caller's size goes back into the copy, which would otherwise report the longer record.
    // The shorter record is the leading part of the longer one, so copying size bytes fills
    // exactly what the caller has.
    info.dwOSVersionInfoSize = size;
    std::memcpy(lpVersionInformation, &info, size);
    return TRUE;
}

WINBASEAPI ULONGLONG WINAPI VerSetConditionMask(ULONGLONG ConditionMask, DWORD TypeMask,
                                                BYTE Condition) {
    for (int index = 0; index < 8; ++index) {
        if (!(TypeMask & (1u << index))) continue;
        // Clears the old condition first, since or-ing alone would mix the two. VER_MAJORVERSION
        // (2) with VER_GREATER_EQUAL (3) sets 3 << 3, or 0x18.
        ConditionMask &= ~(ULONGLONG{7} << (3 * index));
        ConditionMask |= ULONGLONG{Condition & 7u} << (3 * index);
    }
    return ConditionMask;
}

WINBASEAPI BOOL WINAPI VerifyVersionInfoW(LPOSVERSIONINFOEXW lpVersionInformation, DWORD dwTypeMask,
                                          DWORDLONG dwlConditionMask) {
    if (!lpVersionInformation || !dwTypeMask || !dwlConditionMask) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const OSVERSIONINFOEXW sys = Current();
    const OSVERSIONINFOEXW& want = *lpVersionInformation;
    auto check = [&](DWORD bit, int64_t system, int64_t wanted) {
        // A part not asked for passes; one asked for without a condition in the mask fails.
        return !(dwTypeMask & bit) || Compare(system, wanted, ConditionOf(dwlConditionMask, bit));
    };
    bool met =
        VersionMet(sys, want, dwTypeMask, dwlConditionMask) &&
        check(VER_BUILDNUMBER, sys.dwBuildNumber, want.dwBuildNumber) &&
        check(VER_PLATFORMID, sys.dwPlatformId, want.dwPlatformId) &&
        check(VER_PRODUCT_TYPE, sys.wProductType, want.wProductType) &&
        (!(dwTypeMask & VER_SUITENAME) ||
         SuiteMet(sys.wSuiteMask, want.wSuiteMask, ConditionOf(dwlConditionMask, VER_SUITENAME)));
    if (!met) {
        SetLastError(ERROR_OLD_WIN_VERSION);
        return FALSE;
    }
    return TRUE;
}
