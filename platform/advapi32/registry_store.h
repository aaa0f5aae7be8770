// The registry of the current root: one tree per hive, kept in the text file
// <root>/registry.txt. Every change rewrites the file; every call first
// re-reads it when another process has replaced it. Thread-safe.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace winplat::registry {

enum class Hive { LocalMachine, CurrentUser };

// Key names below a hive, in the spelling the caller gave.
using KeyPath = std::vector<std::u16string>;

struct Value {
    std::u16string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// Appends the components of a backslash-separated sub-key to path; empty
// components are skipped. NULL adds nothing.
void AppendPath(KeyPath* path, LPCWSTR subKey);
KeyPath ParsePath(const std::u16string& subKey);

// Statuses are Win32 codes: ERROR_FILE_NOT_FOUND for a missing key or value,
// ERROR_BADDB for an unreadable registry file, ERROR_CANTWRITE when the file
// cannot be rewritten (the change is then dropped), ERROR_INVALID_PARAMETER
// for a key deeper than 512 levels below its hive (a file holding one is
// damaged).
LSTATUS KeyExists(Hive hive, const KeyPath& path);
LSTATUS CreateKey(Hive hive, const KeyPath& path, bool* created);
// Fails with ERROR_ACCESS_DENIED when the key has sub-keys.
LSTATUS DeleteKey(Hive hive, const KeyPath& path);
LSTATUS QueryValue(Hive hive, const KeyPath& path, const std::u16string& name, Value* out);
LSTATUS QueryValues(Hive hive, const KeyPath& path, std::vector<Value>* out);
// The names of a key's sub-keys, in folded-name order.
LSTATUS SubKeys(Hive hive, const KeyPath& path, std::vector<std::u16string>* out);
// Creates the key when missing and sets every value in one change; string
// values get their terminator unless asGiven.
LSTATUS SetValues(Hive hive, const KeyPath& path, const std::vector<Value>& values,
                  bool asGiven = false);
LSTATUS DeleteValue(Hive hive, const KeyPath& path, const std::u16string& name);

// Faults the test control sets by key: each open, create or value read
// (op: the index of winplat::RegistryOp) of a key with this path fails.
void FaultAdd(int op, Hive hive, const KeyPath& path);
void FaultsClear();
bool Faulted(int op, Hive hive, const KeyPath& path);

// Helpers for building and reading values.
Value StringValue(const std::u16string& name, const std::u16string& text);
Value DwordValue(const std::u16string& name, DWORD v);
// The text of a string value, up to its first NUL; "" when missing.
std::u16string StringOf(const std::vector<Value>& values, const std::u16string& name);
DWORD DwordOf(const std::vector<Value>& values, const std::u16string& name, DWORD fallback);
const Value* Find(const std::vector<Value>& values, const std::u16string& name);

}  // namespace winplat::registry
