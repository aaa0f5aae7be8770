// The faults and the CreateDCW record the test control reads and sets.
#include "gdi32/printdc/printfaults.h"

#include <mutex>
#include <new>

#include "winplat_test.h"

namespace winplat::gdi {
namespace {

// The lock guards all the fields. Both arrays are indexed by PrintCall, with Count as their size,
// so a new call must be added before Count.
struct PrintCallState {
    std::mutex lock;
    unsigned long failIn[static_cast<int>(PrintCall::Count)] = {};
    DWORD error[static_cast<int>(PrintCall::Count)] = {};
    std::vector<CreatedPrinterDc> created;
};

PrintCallState& State() {
    static PrintCallState* s = new PrintCallState;  // outlives every module's teardown
    return *s;
}

// A null argument becomes an empty string; RecordCreateDc keeps separate flags for driver and
// output so that a test can still tell the two apart.
std::u16string Text(LPCWSTR s) { return s ? s : u""; }

// Matches the exact name. For an unknown one *call stays unset, so the caller may read it only
// after true.
bool ParseCall(const std::string& function, PrintCall* call) {
    static const struct {
        const char* name;
        PrintCall call;
    } kCalls[] = {{"GetPrinterW", PrintCall::GetPrinter},
                  {"CreateDCW", PrintCall::CreateDc},
                  {"StartDocW", PrintCall::StartDoc}};
    for (const auto& c : kCalls)
        if (function == c.name) {
            *call = c.call;
            return true;
        }
    return false;
}

}  // namespace

bool PrintCallFails(PrintCall call) {
    PrintCallState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    unsigned long& n = s.failIn[static_cast<int>(call)];
    // The count runs down once per call and zero means no fault. With 3 set, two calls pass
    // (leaving 2, then 1), the third reaches 0 and fails, and later calls pass again. Testing for
    // zero first keeps the unsigned count from wrapping.
    if (!n || --n) return false;
    SetLastError(s.error[static_cast<int>(call)]);
    return true;
}

void RecordCreateDc(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* pdm,
                    bool succeeded) {
    try {
        CreatedPrinterDc c{Text(driver),      Text(device), Text(output), driver != nullptr,
                           output != nullptr, {},           succeeded};
        if (pdm) {
            const BYTE* bytes = reinterpret_cast<const BYTE*>(pdm);
            // The settings record has a variable length, given by its own two size fields; a null
            // pdm leaves the bytes empty.
            c.record.assign(bytes, bytes + pdm->dmSize + pdm->dmDriverExtra);
        }
        PrintCallState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        s.created.push_back(std::move(c));
    } catch (const std::bad_alloc&) {
        // The record is for tests only; the call itself goes on.
    }
}

bool SetPrintCallFault(const std::string& function, unsigned long nth, DWORD error) {
    PrintCall call;
    if (!ParseCall(function, &call)) return false;
    PrintCallState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // The count starts from this moment and replaces any earlier one for the call; an nth of 0
    // switches the fault off.
    s.failIn[static_cast<int>(call)] = nth;
    s.error[static_cast<int>(call)] = error;
    return true;
}

std::vector<CreatedPrinterDc> CreatedDcs() {
    PrintCallState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // The copy is made before the guard is released, so the caller can read it while other threads
    // add records.
    return s.created;
}

void ResetPrintCallState() {
    PrintCallState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // The errors may stay, because they are read only when a count runs out.
    for (auto& n : s.failIn) n = 0;
    s.created.clear();
}

}  // namespace winplat::gdi
