// Colour profiles: opened from a file or a memory buffer into lcms2, with
// their validity judged once at opening.
#include <new>

#include "kernel32/paths.h"
#include "mscms/cms.h"

namespace winplat::cms {
namespace {

// The tag count follows the header in 4 bytes, so nothing shorter than 132 bytes can be a profile.
constexpr size_t kHeaderSize = 128;

BOOL CloseProfileObject(void* object) {
    delete static_cast<Profile*>(object);
    return TRUE;
}

// Profiles store numbers high byte first: 00 00 02 0C gives 524. The casts come before the shifts
// because a promoted int would overflow on a first byte of 0x80 or more.
DWORD BigEndian32(const BYTE* p) {
    return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | DWORD(p[3]);
}

// The header's size and the tag table lie within the bytes read.
bool TagsInside(const std::vector<BYTE>& bytes) {
    // Needs at least 132 bytes, which OpenColorProfileW checks before it opens the profile. Bytes
    // beyond the declared size are tolerated, but no tag may reach into them.
    DWORD declared = BigEndian32(bytes.data());
    if (declared > bytes.size() || declared < kHeaderSize + 4) return false;
    // Held in 64 bits for the product below: a count of 0x15555556 times 12 would wrap to 8 in 32
    // bits and pass.
    unsigned long long count = BigEndian32(bytes.data() + kHeaderSize);
    if (kHeaderSize + 4 + count * 12 > declared) return false;
    for (unsigned long long i = 0; i < count; ++i) {
        const BYTE* entry = bytes.data() + kHeaderSize + 4 + i * 12;
        // An entry is 12 bytes, with the offset at 4 and the size at 8. The leading 0ull widens
        // the sum, so 0xFFFFFFF0 + 0x20 does not wrap to 0x10.
        unsigned long long end = 0ull + BigEndian32(entry + 4) + BigEndian32(entry + 8);
        if (end > declared) return false;
    }
    return true;
}

// Whether lcms2 can build a transform with the profile at one end.
bool Usable(cmsHPROFILE profile) {
    // Lab serves as the other end. The profile is tried as the source first, then as the
    // destination, and one working direction is enough.
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    if (!lab) return false;
    cmsUInt32Number format = cmsFormatterForColorspaceOfProfile(profile, 1, FALSE);
    cmsHTRANSFORM xf =
        cmsCreateTransform(profile, format, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    if (!xf)
        xf = cmsCreateTransform(lab, TYPE_Lab_DBL, profile, format, INTENT_PERCEPTUAL,
                                cmsFLAGS_NOCACHE);
    if (xf) cmsDeleteTransform(xf);
    cmsCloseProfile(lab);
    return xf != nullptr;
}

// Reads a whole file through the platform's file calls.
DWORD ReadProfileFile(const std::u16string& path, std::vector<BYTE>* bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    // INVALID_FILE_SIZE can also be the low half of a real size, so the last error decides; a
    // stale code left from before would turn that into a failure.
    SetLastError(ERROR_SUCCESS);
    DWORD high = 0, size = GetFileSize(file, &high), read = 0, error = ERROR_SUCCESS;
    if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
        error = GetLastError();
    } else if (high != 0) {
        error = ERROR_INVALID_PROFILE;
    } else {
        try {
            bytes->resize(size);
        } catch (const std::bad_alloc&) {
            error = ERROR_NOT_ENOUGH_MEMORY;
        }
    }
    // An empty file skips the read and succeeds with no bytes; OpenColorProfileW then rejects it
    // as ERROR_INVALID_PROFILE. A short read counts as a failure.
    if (error == ERROR_SUCCESS && size > 0 && !ReadFile(file, bytes->data(), size, &read, nullptr))
        error = GetLastError();
    else if (error == ERROR_SUCCESS && read != size)
        error = ERROR_READ_FAULT;
    CloseHandle(file);
    return error;
}

// The profile's bytes from the PROFILE record.
DWORD ReadProfileData(const PROFILE& p, std::vector<BYTE>* bytes) {
    if (!p.pProfileData || p.cbDataSize == 0) return ERROR_INVALID_PARAMETER;
    if (p.dwType == PROFILE_MEMBUFFER) {
        const BYTE* data = static_cast<const BYTE*>(p.pProfileData);
        try {
            bytes->assign(data, data + p.cbDataSize);
        } catch (const std::bad_alloc&) {
            return ERROR_NOT_ENOUGH_MEMORY;
        }
        return ERROR_SUCCESS;
    }
    if (p.dwType != PROFILE_FILENAME) return ERROR_INVALID_PARAMETER;
    const WCHAR* name = static_cast<const WCHAR*>(p.pProfileData);
    // cbDataSize counts bytes and the NUL is optional: "a.icc" in 12 bytes has room for 6 units
    // and stops at 5. A size of 1 has room for none and fails.
    size_t length = 0;
    while (length < p.cbDataSize / sizeof(WCHAR) && name[length]) ++length;
    if (length == 0) return ERROR_INVALID_PARAMETER;
    return ReadProfileFile(ProfilePath(std::u16string(name, length)), bytes);
}

}  // namespace

const HandleKind kProfileKind{"colour profile", CloseProfileObject, false};

Profile::~Profile() {
    if (lcms) cmsCloseProfile(lcms);
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

Space SpaceOf(cmsHPROFILE profile) {
    switch (cmsGetColorSpace(profile)) {
    case cmsSigRgbData: return Space::Rgb;
    case cmsSigCmykData: return Space::Cmyk;
    case cmsSigGrayData: return Space::Gray;
    default: return Space::Other;
    }
}

// A bare name such as "a.icc" is looked up in the colour directory; one with a separator or colon
// is used unchanged, even when relative.
std::u16string ProfilePath(const std::u16string& name) {
    if (name.find_first_of(u"\\/:") != std::u16string::npos) return name;
    return std::u16string(kColorDirectory) + u"\\" + name;
}

}  // namespace winplat::cms

using namespace winplat;
using namespace winplat::cms;

WINBASEAPI HPROFILE WINAPI OpenColorProfileW(PPROFILE pProfile, DWORD dwDesiredAccess,
                                             DWORD dwShareMode, DWORD dwCreationMode) {
    if (CallFails("OpenColorProfileW")) return nullptr;
    if (!pProfile || dwDesiredAccess != PROFILE_READ) {
        return FailHandle(dwDesiredAccess == PROFILE_READWRITE ? ERROR_NOT_SUPPORTED
                                                               : ERROR_INVALID_PARAMETER);
    }
    // The creation mode matters for files alone; a memory buffer is accepted with any value.
    if (pProfile->dwType == PROFILE_FILENAME && dwCreationMode != OPEN_EXISTING)
        return FailHandle(ERROR_NOT_SUPPORTED);
    auto* profile = new (std::nothrow) Profile;
    if (!profile) return FailHandle(ERROR_NOT_ENOUGH_MEMORY);
    DWORD error = ReadProfileData(*pProfile, &profile->bytes);
    if (error == ERROR_SUCCESS && profile->bytes.size() >= kHeaderSize + 4)
        profile->lcms = cmsOpenProfileFromMem(profile->bytes.data(),
                                              static_cast<cmsUInt32Number>(profile->bytes.size()));
    if (error == ERROR_SUCCESS && !profile->lcms) error = ERROR_INVALID_PROFILE;
    if (error != ERROR_SUCCESS) {
        delete profile;
        return FailHandle(error);
    }
    // A profile that fails these checks still gets a handle: IsColorProfileValid reports FALSE for
    // it and CreateColorTransformW refuses it. The tag bounds come first, so Usable is skipped
    // when they fail.
    profile->valid = TagsInside(profile->bytes) && Usable(profile->lcms);
    HANDLE h = AddHandle(&kProfileKind, profile);
    // Without a handle nobody else can free the profile, so it is deleted here; otherwise
    // CloseProfileObject does it.
    if (!h) delete profile;
    return h;
}

WINBASEAPI BOOL WINAPI CloseColorProfile(HPROFILE hProfile) {
    if (CallFails("CloseColorProfile")) return FALSE;
    return CloseHandleOf(hProfile, &kProfileKind);
}

// The return value tells whether the question could be answered, the verdict goes to *pbValid: an
// unusable profile gives TRUE with *pbValid FALSE. On failure *pbValid is left alone.
WINBASEAPI BOOL WINAPI IsColorProfileValid(HPROFILE hProfile, PBOOL pbValid) {
    if (CallFails("IsColorProfileValid")) return FALSE;
    if (!pbValid) return Fail(ERROR_INVALID_PARAMETER);
    HandleHold hold(hProfile, &kProfileKind);
    if (!hold) return Fail(ERROR_INVALID_HANDLE);
    *pbValid = hold.as<Profile>()->valid ? TRUE : FALSE;
    return TRUE;
}

// Only this machine's directory is known: a machine name fails.
WINBASEAPI BOOL WINAPI GetColorDirectoryW(PCWSTR pMachineName, PWSTR pBuffer, PDWORD pdwSize) {
    if (CallFails("GetColorDirectoryW")) return FALSE;
    if (!pdwSize) return Fail(ERROR_INVALID_PARAMETER);
    if (pMachineName && *pMachineName) return Fail(ERROR_NOT_SUPPORTED);
    // In bytes, with the terminating NUL, which the copy below includes. The caller's room is
    // saved before *pdwSize is overwritten, so a call with a null buffer fails but still learns
    // the size.
    const DWORD needed = sizeof kColorDirectory;
    DWORD room = *pdwSize;
    *pdwSize = needed;
    if (!pBuffer || room < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::char_traits<char16_t>::copy(pBuffer, kColorDirectory, needed / sizeof(WCHAR));
    return TRUE;
}
