// State that the test control sets and reads: call faults by function name,
// the live transforms' settings and the record of translations.
#include <map>
#include <new>

#include "mscms/cms.h"

namespace winplat::cms {
namespace {

// Keeps what a test arms and later inspects about the colour functions, behind a single mutex.
// FailCallAt sets a countdown that CallFails runs down by one per call of that function. Transform
// records come and go with their handles, while translations pile up until ResetControl. The
// readers return copies, so a result does not change under the test that holds it.
struct Control {
    std::mutex lock;
    std::map<std::string, unsigned long> failIn;  // countdowns by function name
    std::vector<ColorTransformRecord> transforms;
    std::vector<ColorTranslation> translations;
};

Control& TheControl() {
    static Control* control = new Control;
    return *control;
}

}  // namespace

bool CallFails(const char* function) {
    Control& c = TheControl();
    std::lock_guard<std::mutex> guard(c.lock);
    auto it = c.failIn.find(function);
    // With a countdown of 3, the first two calls leave 2 and 1 and pass; the third reaches 0 and
    // fails. The entry is then erased, so a fault strikes once.
    if (it == c.failIn.end() || --it->second != 0) return false;
    c.failIn.erase(it);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return true;
}

bool AddTransformRecord(HTRANSFORM h, const LOGCOLORSPACEW& space, DWORD flags, bool proofing) {
    Control& c = TheControl();
    std::lock_guard<std::mutex> guard(c.lock);
    try {
        c.transforms.push_back({h, space.lcsCSType, space.lcsIntent, flags, proofing});
    } catch (const std::bad_alloc&) {
        // Nothing was added in this case, so there is no record to drop.
        return false;
    }
    return true;
}

void DropTransformRecord(HTRANSFORM h) {
    Control& c = TheControl();
    std::lock_guard<std::mutex> guard(c.lock);
    for (auto it = c.transforms.begin(); it != c.transforms.end(); ++it) {
        if (it->handle == h) {
            c.transforms.erase(it);
            // Erasing invalidates the iterator, so the loop must end here. A handle without a
            // record is ignored.
            return;
        }
    }
}

// A record that cannot be kept is dropped; the translation stands.
void RecordTranslation(const ColorTranslation& t) {
    Control& c = TheControl();
    std::lock_guard<std::mutex> guard(c.lock);
    try {
        c.translations.push_back(t);
    } catch (const std::bad_alloc&) {}
}

void FailCallAt(const std::string& function, unsigned long nth) {
    Control& c = TheControl();
    std::lock_guard<std::mutex> guard(c.lock);
    // Zero disarms the fault. It must not be stored, because CallFails decrements before testing
    // and the count would wrap to a huge number.
    if (nth == 0)
        c.failIn.erase(function);
    else
        c.failIn[function] = nth;
}

std::vector<ColorTransformRecord> TransformRecords() {
    Control& c = TheControl();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.transforms;
}

std::vector<ColorTranslation> Translations() {
    Control& c = TheControl();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.translations;
}

void ResetControl() {
    Control& c = TheControl();
    std::lock_guard<std::mutex> guard(c.lock);
    // Transform records stay, since they describe transforms that may still be open.
    c.failIn.clear();
    c.translations.clear();
}

// Counted from the open handles by kind, not from the records kept above.
size_t LiveProfiles() { return CountHandles(&kProfileKind); }
size_t LiveTransforms() { return CountHandles(&kTransformKind); }

}  // namespace winplat::cms
