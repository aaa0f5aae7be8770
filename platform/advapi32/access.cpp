// Access lists of files and folders, kept per path and root (nothing on
// disk changes): read into a self-relative descriptor, changed by explicit
// entries, and set back. Lists and SIDs travel in their binary layout.
#include <aclapi.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "kernel32/paths.h"
#include "winplat_test.h"

namespace winplat::advapi {
namespace {

// Emulates the access-list calls for files on an in-memory map from path to list. Binary lists are
// parsed into entries, changed there and written out again, so each call works on its own copy and
// only the map itself is shared, under one lock. The usual path is to read a file's list, merge
// explicit entries into a new one and set that back; a path that was never set shows a default
// list. SIDs are built, parsed and compared as raw bytes throughout.
struct Entry {
    // Compared byte for byte, so it must hold exactly the SID, without padding.
    std::vector<BYTE> sid;
    DWORD mask = 0;
    bool allow = true;
    BYTE flags = 0;
};
using List = std::vector<Entry>;

// The lock guards the map; a path without an element has the default list, not an empty one.
struct Store {
    std::mutex lock;
    std::map<std::u16string, List> lists;
};

Store& TheStore() {
    static Store store;
    return store;
}

// The root is part of the key, so lists set under one root do not show up under another.
std::u16string KeyOf(LPCWSTR path) { return Utf8ToUtf16(Root()) + u"|" + FoldPath(path); }

// Layout: revision 1, the count, six authority bytes with the highest first, then each
// sub-authority with its lowest byte first. Authority 5 with 32 and 544 gives 16 bytes: 01 02,
// five zeros, 05, then 20 00 00 00 and 20 02 00 00. Only the last authority byte is set here;
// callers with a wider authority overwrite bytes 2 to 7 afterwards.
std::vector<BYTE> MakeSid(BYTE authority, std::vector<DWORD> subs) {
    std::vector<BYTE> sid = {1, static_cast<BYTE>(subs.size()), 0, 0, 0, 0, 0, authority};
    for (DWORD s : subs)
        for (int i = 0; i < 4; ++i) sid.push_back(static_cast<BYTE>(s >> (8 * i)));
    return sid;
}

// Full access for administrators and the system account, inherited by files and folders below.
List DefaultList() {
    BYTE both = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    return {{MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}), FILE_ALL_ACCESS,
             true, both},
            {MakeSid(5, {SECURITY_LOCAL_SYSTEM_RID}), FILE_ALL_ACCESS, true, both}};
}

// The length of a well-formed SID within limit bytes, else 0.
size_t SidLength(const BYTE* sid, size_t limit) {
    // The limit is tested before the bytes are read, since the count sits in the second byte. A
    // SID has at most 15 sub-authorities.
    if (!sid || limit < 8 || sid[0] != 1 || sid[1] > 15) return 0;
    size_t n = 8 + 4u * sid[1];
    return n <= limit ? n : 0;
}

std::string SidText(const std::vector<BYTE>& sid) {
    ULONGLONG authority = 0;
    // The authority is stored highest byte first, unlike the sub-authorities after it.
    for (int i = 2; i < 8; ++i) authority = authority << 8 | sid[static_cast<size_t>(i)];
    std::string s = "S-1-" + std::to_string(authority);
    for (size_t i = 8; i + 4 <= sid.size(); i += 4) {
        DWORD v = 0;
        std::memcpy(&v, &sid[i], 4);
        s += "-" + std::to_string(v);
    }
    return s;
}

// "S-1-<authority>-<sub>..." into a SID; false for anything else.
bool ParseSidText(const std::u16string& text, std::vector<BYTE>* sid) {
    if (text.size() < 5 || text.compare(0, 4, u"S-1-") != 0) return false;
    std::vector<ULONGLONG> parts;
    ULONGLONG v = 0;
    bool digit = false;
    // Runs one step past the end, so that the last number is closed in the same way as one
    // followed by a dash.
    for (size_t i = 4; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'-') {
            // An empty number, as in "S-1--5" or "S-1-5-", is refused.
            if (!digit) return false;
            parts.push_back(v);
            v = 0;
            digit = false;
        } else if (text[i] >= u'0' && text[i] <= u'9' && v <= 0xFFFFFFFFull) {
            // Since v was at most 0xFFFFFFFF before this digit, it reaches at most 42949672959 and
            // cannot wrap; the range check on sub-authorities below still sees a value that is too
            // large.
            v = v * 10 + static_cast<ULONGLONG>(text[i] - u'0');
            digit = true;
        } else {
            return false;
        }
    }
    // The first part is the authority, so 16 parts mean 15 sub-authorities, the most SidLength
    // accepts.
    if (parts.size() > 16 || parts[0] > 0xFFFFFFFFFFFFull) return false;
    std::vector<DWORD> subs;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] > 0xFFFFFFFFull) return false;
        subs.push_back(static_cast<DWORD>(parts[i]));
    }
    *sid = MakeSid(0, subs);
    // Writes the authority over the zeros from MakeSid, its lowest byte at index 7 and its highest
    // at index 2.
    for (int i = 0; i < 6; ++i)
        (*sid)[static_cast<size_t>(7 - i)] = static_cast<BYTE>(parts[0] >> (8 * i));
    return true;
}

bool NameToSid(LPCWSTR name, std::vector<BYTE>* sid) {
    if (!name) return false;
    // SID text is tried first and must begin with a capital S; whatever fails there is looked up
    // as an account name.
    if (ParseSidText(name, sid)) return true;
    std::u16string n = name;
    // Only ASCII letters are folded, which is enough because the known names are all ASCII
    // capitals.
    for (char16_t& c : n)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    struct Known {
        const char16_t* name;
        BYTE authority;
        std::vector<DWORD> subs;
    };
    static const Known kKnown[] = {
        {u"EVERYONE", 1, {SECURITY_WORLD_RID}},
        {u"USERS", 5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS}},
        {u"BUILTIN\\USERS", 5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS}},
        {u"ADMINISTRATORS", 5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}},
        {u"BUILTIN\\ADMINISTRATORS", 5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}},
        {u"SYSTEM", 5, {SECURITY_LOCAL_SYSTEM_RID}},
        {u"NT AUTHORITY\\SYSTEM", 5, {SECURITY_LOCAL_SYSTEM_RID}},
    };
    for (const Known& k : kKnown)
        if (n == k.name) {
            *sid = MakeSid(k.authority, k.subs);
            return true;
        }
    return false;
}

bool TrusteeSid(const TRUSTEE_W& t, std::vector<BYTE>* sid) {
    // Only a single plain trustee is supported; a chained or impersonating one is refused.
    if (t.pMultipleTrustee || t.MultipleTrusteeOperation != NO_MULTIPLE_TRUSTEE) return false;
    if (t.TrusteeForm == TRUSTEE_IS_NAME) return NameToSid(t.ptstrName, sid);
    if (t.TrusteeForm != TRUSTEE_IS_SID) return false;
    // In the SID form the name field carries a pointer to the binary SID, not to text.
    auto* p = reinterpret_cast<const BYTE*>(t.ptstrName);
    // The limit is 68 bytes, the largest possible SID; the actual length comes from the SID's own
    // count.
    size_t n = SidLength(p, 8 + 4 * 15);
    if (!n) return false;
    sid->assign(p, p + n);
    return true;
}

// The entries of a list, every length checked against the list's size.
bool ReadAcl(const ACL* acl, List* out) {
    // A null list fails here, so a caller that permits one has to test for it first.
    if (!acl || acl->AclRevision != ACL_REVISION || acl->AclSize < sizeof(ACL)) return false;
    auto* base = reinterpret_cast<const BYTE*>(acl);
    size_t at = sizeof(ACL);
    for (WORD i = 0; i < acl->AceCount; ++i) {
        ACE_HEADER h;
        // The entry's header must lie within the list before its size can be read.
        if (at + sizeof h > acl->AclSize) return false;
        std::memcpy(&h, base + at, sizeof h);
        size_t fixed = offsetof(ACCESS_ALLOWED_ACE, SidStart);
        // An entry needs its 8 fixed bytes and at least a SID header, 16 in all. This lower bound
        // also keeps the subtraction below from wrapping and makes each step move forward.
        if (h.AceSize < fixed + 8 || at + h.AceSize > acl->AclSize) return false;
        // One entry of another type refuses the whole list, because Entry can only express allow
        // and deny.
        if (h.AceType != ACCESS_ALLOWED_ACE_TYPE && h.AceType != ACCESS_DENIED_ACE_TYPE)
            return false;
        Entry e;
        std::memcpy(&e.mask, base + at + sizeof h, sizeof e.mask);
        // The SID is bounded by its own entry, so its count cannot reach into the next one.
        size_t n = SidLength(base + at + fixed, h.AceSize - fixed);
        if (!n) return false;
        e.sid.assign(base + at + fixed, base + at + fixed + n);
        e.allow = h.AceType == ACCESS_ALLOWED_ACE_TYPE;
        e.flags = h.AceFlags;
        out->push_back(std::move(e));
        // Steps by the stored size, which may exceed the SID's end; such padding is dropped when
        // the list is written again.
        at += h.AceSize;
    }
    return true;
}

// The exact size WriteAcl fills. The default list takes 8 + (8 + 16) + (8 + 12) = 52 bytes.
size_t AclBytes(const List& list) {
    size_t n = sizeof(ACL);
    for (const Entry& e : list) n += offsetof(ACCESS_ALLOWED_ACE, SidStart) + e.sid.size();
    return n;
}

// The buffer must hold AclBytes(list) bytes. That size is stored in 16 bits, so it must not exceed
// 0xFFFF: SetEntriesInAclW checks this, and a list taken in by ReadAcl does not grow when written
// back.
void WriteAcl(const List& list, BYTE* out) {
    ACL acl{ACL_REVISION, 0, static_cast<WORD>(AclBytes(list)), static_cast<WORD>(list.size()), 0};
    std::memcpy(out, &acl, sizeof acl);
    size_t at = sizeof acl;
    for (const Entry& e : list) {
        size_t fixed = offsetof(ACCESS_ALLOWED_ACE, SidStart);
        ACE_HEADER h{static_cast<BYTE>(e.allow ? ACCESS_ALLOWED_ACE_TYPE : ACCESS_DENIED_ACE_TYPE),
                     e.flags, static_cast<WORD>(fixed + e.sid.size())};
        std::memcpy(out + at, &h, sizeof h);
        std::memcpy(out + at + sizeof h, &e.mask, sizeof e.mask);
        std::memcpy(out + at + fixed, e.sid.data(), e.sid.size());
        at += h.AceSize;
    }
}

// One explicit entry applied to a list, as the modes mean.
bool ApplyEntry(List* list, const EXPLICIT_ACCESS_W& ea, const std::vector<BYTE>& sid) {
    // Keeps the four inheritance bits and drops the rest, among them the mark of an inherited
    // entry.
    BYTE flags = static_cast<BYTE>(ea.grfInheritance & 0x0F);
    // Removes this SID's entries of the chosen kinds and keeps the others in their order.
    auto drop = [&](bool allowToo, bool denyToo) {
        List kept;
        for (Entry& e : *list)
            if (e.sid != sid || (e.allow ? !allowToo : !denyToo)) kept.push_back(std::move(e));
        *list = std::move(kept);
    };
    switch (ea.grfAccessMode) {
    case GRANT_ACCESS:
        // Rights are merged only into an allow entry with the same inheritance: mask 1 granted 2
        // becomes 3. With other flags a separate entry is added, since merging would change what
        // children inherit.
        for (Entry& e : *list)
            if (e.allow && e.sid == sid && e.flags == flags) {
                e.mask |= ea.grfAccessPermissions;
                return true;
            }
        list->push_back({sid, ea.grfAccessPermissions, true, flags});
        return true;
    case SET_ACCESS:
        drop(true, false);
        list->push_back({sid, ea.grfAccessPermissions, true, flags});
        return true;
    case DENY_ACCESS:
        // Entries are evaluated in order, so a denial goes to the front, ahead of the allow
        // entries it has to override.
        list->insert(list->begin(), {sid, ea.grfAccessPermissions, false, flags});
        return true;
    // Revoking a SID that has no entry changes nothing and still succeeds.
    case REVOKE_ACCESS: drop(true, true); return true;
    default: return false;
    }
}

bool PathExists(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// Returns a copy made under the lock, so the caller can use it after the lock is released.
List ListOf(LPCWSTR path) {
    Store& st = TheStore();
    std::lock_guard<std::mutex> guard(st.lock);
    auto it = st.lists.find(KeyOf(path));
    return it == st.lists.end() ? DefaultList() : it->second;
}

// A self-relative descriptor holding only the list.
constexpr size_t kDescriptorHeader = 20;

}  // namespace
}  // namespace winplat::advapi

using namespace winplat::advapi;

WINBASEAPI void WINAPI BuildExplicitAccessWithNameW(PEXPLICIT_ACCESS_W pExplicitAccess,
                                                    LPWSTR pTrusteeName, DWORD AccessPermissions,
                                                    ACCESS_MODE AccessMode, DWORD Inheritance) {
    // The structure keeps the name pointer, not a copy, so the string must live until the entry
    // has been used.
    if (!pExplicitAccess) return;
    *pExplicitAccess = {
        AccessPermissions,
        AccessMode,
        Inheritance,
        {nullptr, NO_MULTIPLE_TRUSTEE, TRUSTEE_IS_NAME, TRUSTEE_IS_UNKNOWN, pTrusteeName}};
}

WINBASEAPI DWORD WINAPI SetEntriesInAclW(ULONG cCountOfExplicitEntries,
                                         PEXPLICIT_ACCESS_W pListOfExplicitEntries, PACL OldAcl,
                                         PACL* NewAcl) {
    if (!NewAcl || (cCountOfExplicitEntries && !pListOfExplicitEntries))
        return ERROR_INVALID_PARAMETER;
    *NewAcl = nullptr;
    // Without an old list the work starts from an empty one, not from the default. The old list
    // itself is not modified.
    List list;
    if (OldAcl && !ReadAcl(OldAcl, &list)) return ERROR_INVALID_ACL;
    // Entries are applied in the order given, each seeing the result of those before it; the first
    // failure ends the call with *NewAcl still null.
    for (ULONG i = 0; i < cCountOfExplicitEntries; ++i) {
        std::vector<BYTE> sid;
        if (!TrusteeSid(pListOfExplicitEntries[i].Trustee, &sid)) return ERROR_NONE_MAPPED;
        if (!ApplyEntry(&list, pListOfExplicitEntries[i], sid)) return ERROR_INVALID_PARAMETER;
    }
    // The list header stores its size in 16 bits.
    if (AclBytes(list) > 0xFFFF) return ERROR_INVALID_ACL;
    // The caller owns the new list and releases it with LocalFree.
    auto* out = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, AclBytes(list)));
    if (!out) return ERROR_NOT_ENOUGH_MEMORY;
    WriteAcl(list, out);
    *NewAcl = reinterpret_cast<PACL>(out);
    return ERROR_SUCCESS;
}

// Only the access list is kept: owner, group and audit list come back
// empty.
WINBASEAPI DWORD WINAPI GetNamedSecurityInfoW(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType,
                                              SECURITY_INFORMATION SecurityInfo, PSID* ppsidOwner,
                                              PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                                              PSECURITY_DESCRIPTOR* ppSecurityDescriptor) {
    if (!pObjectName || ObjectType != SE_FILE_OBJECT || !ppSecurityDescriptor)
        return ERROR_INVALID_PARAMETER;
    *ppSecurityDescriptor = nullptr;
    // The fallback keeps a failure from returning 0, which would read as ERROR_SUCCESS.
    if (!PathExists(pObjectName)) return GetLastError() ? GetLastError() : ERROR_FILE_NOT_FOUND;
    List list = ListOf(pObjectName);
    // Header and list share one block, 20 + 52 = 72 bytes for the default list.
    size_t size = kDescriptorHeader + AclBytes(list);
    auto* sd = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, size));
    if (!sd) return ERROR_NOT_ENOUGH_MEMORY;
    const WORD control = 0x8004;  // self-relative, list present
    const DWORD daclAt = kDescriptorHeader;
    sd[0] = 1;
    std::memcpy(sd + 2, &control, sizeof control);
    // Offset 16 holds the list's position. The owner, group and audit offsets at 4, 8 and 12 stay
    // zero from the allocation, which marks them as absent.
    std::memcpy(sd + 16, &daclAt, sizeof daclAt);
    WriteAcl(list, sd + kDescriptorHeader);
    if (ppsidOwner) *ppsidOwner = nullptr;
    if (ppsidGroup) *ppsidGroup = nullptr;
    if (ppSacl) *ppSacl = nullptr;
    // The list pointer leads into the descriptor's block: it is valid until the descriptor is
    // freed and must not be freed by itself.
    if (ppDacl)
        *ppDacl = (SecurityInfo & DACL_SECURITY_INFORMATION)
                      ? reinterpret_cast<PACL>(sd + kDescriptorHeader)
                      : nullptr;
    *ppSecurityDescriptor = sd;
    return ERROR_SUCCESS;
}

WINBASEAPI DWORD WINAPI SetNamedSecurityInfoW(LPWSTR pObjectName, SE_OBJECT_TYPE ObjectType,
                                              SECURITY_INFORMATION SecurityInfo, PSID psidOwner,
                                              PSID psidGroup, PACL pDacl, PACL pSacl) {
    (void)psidOwner;
    (void)psidGroup;
    (void)pSacl;
    if (!pObjectName || ObjectType != SE_FILE_OBJECT) return ERROR_INVALID_PARAMETER;
    // A request that leaves out the access list succeeds without a change, even before the path is
    // looked up.
    if (!(SecurityInfo & DACL_SECURITY_INFORMATION)) return ERROR_SUCCESS;
    List list;
    // The list is parsed in full before the map is touched, so a malformed one leaves the old list
    // in place.
    if (!ReadAcl(pDacl, &list)) return ERROR_INVALID_ACL;
    if (!PathExists(pObjectName)) return GetLastError() ? GetLastError() : ERROR_FILE_NOT_FOUND;
    Store& st = TheStore();
    std::lock_guard<std::mutex> guard(st.lock);
    // Replaces the path's whole list; lists kept for paths below a folder are not updated.
    st.lists[KeyOf(pObjectName)] = std::move(list);
    return ERROR_SUCCESS;
}

WINBASEAPI BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority,
                                                BYTE nSubAuthorityCount, DWORD nSubAuthority0,
                                                DWORD nSubAuthority1, DWORD nSubAuthority2,
                                                DWORD nSubAuthority3, DWORD nSubAuthority4,
                                                DWORD nSubAuthority5, DWORD nSubAuthority6,
                                                DWORD nSubAuthority7, PSID* pSid) {
    if (!pIdentifierAuthority || !pSid || nSubAuthorityCount > 8) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD all[] = {nSubAuthority0, nSubAuthority1, nSubAuthority2, nSubAuthority3,
                         nSubAuthority4, nSubAuthority5, nSubAuthority6, nSubAuthority7};
    // Only the first nSubAuthorityCount values are used. The zero authority is a filler, replaced
    // by the caller's six bytes, which are already in SID order.
    std::vector<BYTE> sid = MakeSid(0, std::vector<DWORD>(all, all + nSubAuthorityCount));
    std::memcpy(&sid[2], pIdentifierAuthority->Value, 6);
    auto* out = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, sid.size()));
    if (!out) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    std::memcpy(out, sid.data(), sid.size());
    *pSid = out;
    return TRUE;
}

// Matches the LocalAlloc in AllocateAndInitializeSid; null is returned on success.
WINBASEAPI PVOID WINAPI FreeSid(PSID pSid) { return pSid ? LocalFree(pSid) : nullptr; }

namespace winplat {

// Gives a path's entries with their SIDs as text. The path is not checked for existence, so an
// unknown one yields the default list.
std::vector<AccessEntry> AccessList(const std::u16string& windowsPath) {
    std::vector<AccessEntry> out;
    for (const Entry& e : ListOf(windowsPath.c_str()))
        out.push_back({SidText(e.sid), e.mask, e.allow, e.flags});
    return out;
}

}  // namespace winplat

WINBASEAPI BOOL WINAPI CreateWellKnownSid(WELL_KNOWN_SID_TYPE WellKnownSidType, PSID, PSID pSid,
                                          DWORD* cbSid) {
    // The SID is built before the buffer is examined, because its length is needed for the size
    // answer.
    std::vector<BYTE> sid;
    switch (WellKnownSidType) {
    case WinWorldSid: sid = MakeSid(1, {SECURITY_WORLD_RID}); break;
    case WinLocalSystemSid: sid = MakeSid(5, {SECURITY_LOCAL_SYSTEM_RID}); break;
    case WinBuiltinAdministratorsSid:
        sid = MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS});
        break;
    case WinBuiltinUsersSid:
        sid = MakeSid(5, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS});
        break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    if (!cbSid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD size = static_cast<DWORD>(sid.size());
    // The caller's size must be read before it is overwritten. A null or short buffer gets the
    // needed size, 12 bytes for the world SID and 16 for administrators, so a caller can ask first
    // and then call again.
    bool fits = pSid && *cbSid >= size;
    *cbSid = size;
    if (!fits) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(pSid, sid.data(), size);
    return TRUE;
}
