// Registry faults by key, and the record of calls into the outside modules'
// stand-ins.
#include <mutex>

#include "advapi32/registry_store.h"
#include "winplat_test.h"

namespace winplat {
namespace {

// Calls in the order they were recorded; the functions below hold the lock while they touch them.
struct OutsideRecord {
    std::mutex lock;
    std::vector<OutsideCall> calls;
};

OutsideRecord& TheOutsideRecord() {
    // Allocated on first use and never deleted, so calls made while static objects are being
    // destroyed still find a live record.
    static OutsideRecord* record = new OutsideRecord;
    return *record;
}

}  // namespace

// The key path is taken to be under LocalMachine; faults for other hives cannot be set here.
void FailRegistryOp(RegistryOp op, const std::u16string& keyPath) {
    registry::FaultAdd(static_cast<int>(op), registry::Hive::LocalMachine,
                       registry::ParsePath(keyPath));
}

void ClearRegistryFaults() { registry::FaultsClear(); }

// The bytes go in with the given type and are not checked against it, so a test can store a value
// whose data does not fit its type.
bool SetRawRegistryValue(const std::u16string& keyPath, const std::u16string& name, DWORD type,
                         const std::vector<BYTE>& data) {
    registry::Value v{name, type, data};
    return registry::SetValues(registry::Hive::LocalMachine, registry::ParsePath(keyPath), {v},
                               true) == ERROR_SUCCESS;
}

void RecordOutsideCall(const OutsideCall& call) {
    OutsideRecord& r = TheOutsideRecord();
    std::lock_guard<std::mutex> guard(r.lock);
    r.calls.push_back(call);
}

std::vector<OutsideCall> OutsideCalls() {
    OutsideRecord& r = TheOutsideRecord();
    std::lock_guard<std::mutex> guard(r.lock);
    // The copy is made before the guard lets go of the lock.
    return r.calls;
}

void ClearOutsideCalls() {
    OutsideRecord& r = TheOutsideRecord();
    std::lock_guard<std::mutex> guard(r.lock);
    r.calls.clear();
}

}  // namespace winplat
