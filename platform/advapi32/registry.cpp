// The registry functions over the store: open keys are a hive, a path and the
// access rights granted at the open, kept in the process's handle table.
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "advapi32/registry_store.h"
#include "kernel32/handles.h"
#include "windows.h"
#include "winplat_test.h"

namespace {

using winplat::RegistryOp;
using winplat::registry::Hive;
using winplat::registry::KeyPath;
using winplat::registry::Value;
namespace reg = winplat::registry;

// The handle holds a path rather than a pointer into the store's tree, so it stays usable when the
// tree is rebuilt from the file. Check looks the path up again before a read, a change or a
// further open.
struct OpenKey {
    Hive hive;
    KeyPath path;
    REGSAM access;
};

// The handle table knows objects only as void*, so the cast back to OpenKey here must match what
// AddKeyHandle put in.
BOOL DeleteOpenKey(void* object) {
    delete static_cast<OpenKey*>(object);
    return TRUE;
}

const winplat::HandleKind kKeyKind = {"registry key", DeleteOpenKey, false};

// The predefined keys stand for the root of their hive.
std::optional<Hive> PredefinedHive(HKEY hKey) {
    // std::nullopt means "not predefined", not "invalid": Resolve then goes on to the handle
    // table, and RegCloseKey to a real close.
    if (hKey == HKEY_LOCAL_MACHINE) return Hive::LocalMachine;
    if (hKey == HKEY_CURRENT_USER) return Hive::CurrentUser;
    return std::nullopt;
}

// Reduces a requested mask to the rights that Check and OpenOrCreate test. The generic bits lie
// outside KEY_ALL_ACCESS and are translated separately: GENERIC_READ alone becomes KEY_READ, which
// contains KEY_QUERY_VALUE and so is enough for RegQueryValueExW.
REGSAM MapAccess(REGSAM sam) {
    if (sam & (MAXIMUM_ALLOWED | GENERIC_ALL)) return KEY_ALL_ACCESS;
    REGSAM mapped = sam & KEY_ALL_ACCESS;
    if (sam & GENERIC_READ) mapped |= KEY_READ;
    if (sam & GENERIC_WRITE) mapped |= KEY_WRITE;
    if (sam & GENERIC_EXECUTE) mapped |= KEY_READ;
    return mapped;
}

// The key a handle stands for; std::nullopt for an unknown handle.
std::optional<OpenKey> Resolve(HKEY hKey) {
    if (std::optional<Hive> hive = PredefinedHive(hKey)) return OpenKey{*hive, {}, KEY_ALL_ACCESS};
    winplat::HandleHold hold(hKey, &kKeyKind);
    if (!hold) return std::nullopt;
    // Returns a copy, because the hold on the table's object ends with this function.
    return *hold.as<OpenKey>();
}

// A handle for a copy of key; nullptr when none can be made.
HKEY AddKeyHandle(const OpenKey& key) {
    std::unique_ptr<OpenKey> copy(new (std::nothrow) OpenKey);
    if (!copy) return nullptr;
    *copy = key;
    HANDLE h = winplat::AddHandle(&kKeyKind, copy.get());
    // Ownership passes to the handle table only when it gave a handle; DeleteOpenKey then frees
    // the copy. Otherwise the unique_ptr still owns it and frees it on return.
    if (h) copy.release();
    return static_cast<HKEY>(h);
}

// Resolves hKey, checks that it still exists and grants 'need'.
LSTATUS Check(HKEY hKey, REGSAM need, OpenKey* out) {
    std::optional<OpenKey> key = Resolve(hKey);
    if (!key) return ERROR_INVALID_HANDLE;
    LSTATUS st = reg::KeyExists(key->hive, key->path);
    // The path existed when the handle was opened, so its absence now means a deletion, which
    // callers can tell from a sub-key that was never there.
    if (st == ERROR_FILE_NOT_FOUND) return ERROR_KEY_DELETED;
    if (st != ERROR_SUCCESS) return st;
    // All the bits of need must have been granted. A need of 0 passes for any existing key.
    if ((key->access & need) != need) return ERROR_ACCESS_DENIED;
    *out = *key;
    return ERROR_SUCCESS;
}

// NULL and an empty string both select the key's unnamed value, which the store keeps under the
// empty name.
std::u16string NameOf(LPCWSTR valueName) {
    return valueName ? std::u16string(valueName) : std::u16string();
}

// The common path of the four open and create functions: resolve the parent, extend its path, test
// for a set fault, look the key up, create it if allowed, then make a handle. The result is nulled
// first, so a failure leaves no stale handle with the caller.
LSTATUS OpenOrCreate(HKEY hKey, LPCWSTR lpSubKey, REGSAM sam, bool create, PHKEY phkResult,
                     LPDWORD disposition) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    try {
        OpenKey parent;
        LSTATUS st = Check(hKey, 0, &parent);
        if (st != ERROR_SUCCESS) return st;
        OpenKey key{parent.hive, parent.path, MapAccess(sam)};
        // A NULL or empty sub-key leaves the path as it is, which gives a second handle to the
        // parent key with its own access rights.
        reg::AppendPath(&key.path, lpSubKey);
        RegistryOp op = create ? RegistryOp::Create : RegistryOp::Open;
        // Tested before the lookup, so a set fault shows whether or not the key exists.
        if (reg::Faulted(static_cast<int>(op), key.hive, key.path)) return ERROR_ACCESS_DENIED;
        st = reg::KeyExists(key.hive, key.path);
        bool created = false;
        if (st == ERROR_FILE_NOT_FOUND && create) {
            // The parent needs this right only when a key is really missing; creating over an
            // existing key just opens it.
            if (!(parent.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
            st = reg::CreateKey(key.hive, key.path, &created);
        }
        if (st != ERROR_SUCCESS) return st;
        *phkResult = AddKeyHandle(key);
        if (!*phkResult) return ERROR_NOT_ENOUGH_MEMORY;
        // CreateKey reports whether it added anything, so a key that another process made after
        // the lookup still counts as opened.
        if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

}  // namespace

WINBASEAPI LSTATUS WINAPI RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
    return OpenOrCreate(hKey, lpSubKey, MAXIMUM_ALLOWED, false, phkResult, nullptr);
}

WINBASEAPI LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions,
                                        REGSAM samDesired, PHKEY phkResult) {
    return OpenOrCreate(hKey, lpSubKey, samDesired, false, phkResult, nullptr);
}

WINBASEAPI LSTATUS WINAPI RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
    return OpenOrCreate(hKey, lpSubKey, MAXIMUM_ALLOWED, true, phkResult, nullptr);
}

WINBASEAPI LSTATUS WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved,
                                          LPWSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                                          void* lpSecurityAttributes, PHKEY phkResult,
                                          LPDWORD lpdwDisposition) {
    // Unlike RegCreateKeyW, NULL is refused here, while an empty string is accepted and opens
    // hKey's own key again.
    if (!lpSubKey) return ERROR_INVALID_PARAMETER;
    return OpenOrCreate(hKey, lpSubKey, samDesired, true, phkResult, lpdwDisposition);
}

WINBASEAPI LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved,
                                           LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    // A buffer without a size is refused, since its length would be unknown. Both may be NULL, to
    // ask for the type or mere existence.
    if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    try {
        OpenKey key;
        LSTATUS st = Check(hKey, KEY_QUERY_VALUE, &key);
        if (st != ERROR_SUCCESS) return st;
        if (reg::Faulted(static_cast<int>(RegistryOp::Read), key.hive, key.path))
            return ERROR_ACCESS_DENIED;
        Value v;
        st = reg::QueryValue(key.hive, key.path, NameOf(lpValueName), &v);
        if (st != ERROR_SUCCESS) return st;
        if (lpType) *lpType = v.type;
        if (!lpcbData) return ERROR_SUCCESS;
        // The caller's size is saved before it is overwritten with the real one. For a 10-byte
        // value and room for 4, the caller gets ERROR_MORE_DATA, a size of 10 and an untouched
        // buffer; a NULL buffer gets the size with ERROR_SUCCESS.
        DWORD room = *lpcbData;
        *lpcbData = static_cast<DWORD>(v.data.size());
        if (!lpData) return ERROR_SUCCESS;
        if (room < v.data.size()) return ERROR_MORE_DATA;
        if (!v.data.empty()) std::memcpy(lpData, v.data.data(), v.data.size());
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

WINBASEAPI LSTATUS WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved,
                                         DWORD dwType, const BYTE* lpData, DWORD cbData) {
    // NULL data is accepted only with a count of 0, which stores an empty value.
    if (!lpData && cbData) return ERROR_NOACCESS;
    try {
        OpenKey key;
        LSTATUS st = Check(hKey, KEY_SET_VALUE, &key);
        if (st != ERROR_SUCCESS) return st;
        Value v{NameOf(lpValueName), dwType, std::vector<BYTE>(lpData, lpData + cbData)};
        return reg::SetValues(key.hive, key.path, {v});
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

WINBASEAPI LSTATUS WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    try {
        OpenKey key;
        LSTATUS st = Check(hKey, KEY_SET_VALUE, &key);
        if (st != ERROR_SUCCESS) return st;
        return reg::DeleteValue(key.hive, key.path, NameOf(lpValueName));
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

WINBASEAPI LSTATUS WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
    try {
        OpenKey key;
        LSTATUS st = Check(hKey, 0, &key);
        if (st != ERROR_SUCCESS) return st;
        // No access right is asked of the handle. With an empty sub-key the handle's own key is
        // the target; the store refuses to delete a hive or a key that has sub-keys.
        reg::AppendPath(&key.path, lpSubKey);
        return reg::DeleteKey(key.hive, key.path);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

WINBASEAPI LSTATUS WINAPI RegCloseKey(HKEY hKey) {
    // Predefined keys have no table entry to release, so closing one changes nothing and it stays
    // usable.
    if (PredefinedHive(hKey)) return ERROR_SUCCESS;
    DWORD error = GetLastError();  // the registry reports through its status alone
    BOOL closed = winplat::CloseHandleOf(hKey, &kKeyKind);
    SetLastError(error);
    return closed ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
