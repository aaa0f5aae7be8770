/*
 * Replays the commands of a job against a model of the printer's object, pattern and font stores
 * and reports the first rule broken, along with command counts and peak use. CheckStores feeds the
 * pages in order to one Model, whose Step updates the stores for each command. Objects and
 * patterns last for a page, while fonts, the selected font and the memory they take carry over to
 * later pages until a font reset.
 */
#include "kesl_store_model.h"

#include <set>
#include <vector>

namespace kesl {

namespace {

bool IsShape(uint8_t op) { return op == 0x24 || op == 0x25 || op == 0x26; }
bool IsText(uint8_t op) { return op >= 0x20 && op <= 0x23; }

// Printer memory of font store items: a font header, and a glyph by the
// bytes of its run data (rounded up to whole words) plus its record.
const uint32_t kFontHeaderCost = 4116;
// 5 bytes of runs round up to 8 and cost 44; a glyph without runs costs 36.
uint32_t GlyphCost(uint32_t runBytes) { return 36 + (runBytes + 3) / 4 * 4; }

class Model {
public:
    Model(StoreReport* r, const StoreLimits& limits) : r_(r), limits_(limits) {}

    void Page(const Page& page) {
        objects_.clear();
        pendingId_ = 0;
        // A failure stops the walk only between bands, so the rest of the failing band is still
        // stepped through and counted.
        for (size_t i = 0; i < page.bands.size() && r_->ok(); i++) {
            if (page.bands[i].index != i)
                Fail("band " + std::to_string(page.bands[i].index) + " where " + std::to_string(i) +
                     " was due");
            for (const Command& c : page.bands[i].commands) Step(c);
        }
        if (!r_->ok()) return;
        if (pendingId_) Fail("object defined without a command at the end of a band");
        // The page must end with exactly this one command. It does not pass through Step, so its
        // effect, an empty pattern store, is applied by hand below.
        if (page.trailing.size() != 1 || page.trailing[0].bytes != std::vector<uint8_t>{0x67, 0, 1})
            Fail("page does not end with the pattern store reset");
        if (!page.ended) Fail("page without its end");
        patterns_.clear();
    }

private:
    void Fail(const std::string& what) {
        // Keeps the first error; later ones are often mere consequences of it.
        if (r_->ok()) r_->error = what;
    }

    void Step(const Command& c) {
        r_->counts[c.op]++;
        // Runs before the switch, while pendingId_ still belongs to the previous command, so a
        // second 0x68 in a row fails as well.
        if (pendingId_ && !IsShape(c.op) && !IsText(c.op))
            Fail("0x68 not followed by a shape or text");
        switch (c.op) {
        case 0x68: Define(c.U16(1)); break;
        case 0x69: objects_.clear(); break;
        case 0x6A:
            if (!objects_.count(c.U16(1)))
                Fail("object " + std::to_string(c.U16(1)) + " drawn undefined");
            break;
        case 0x66: PatternDefine(c.U8(1)); break;
        case 0x67: PatternSelect(c.U8(1), c.U8(2)); break;
        case 0x60: FontSelect(c.U16(1), c.U8(3)); break;
        case 0x61:
        case 0x64:
            // The font id stands at byte 3 in 0x61 and at byte 9 in 0x64.
            fonts_.insert(c.U16(c.op == 0x61 ? 3 : 9));
            FontCharge(kFontHeaderCost);
            break;
        case 0x62:
        case 0x65:
            if (!fonts_.count(selectedFont_)) Fail("glyph without a selected font");
            // Charged by the run length at byte 4 for 0x62; 0x65 is charged for its record alone.
            FontCharge(GlyphCost(c.op == 0x62 ? c.U16(4) : 0));
            break;
        default: break;
        }
        if (IsShape(c.op) || IsText(c.op)) Drawn(c);
    }

    void Define(uint16_t id) {
        if (id == 0 || id > 0xFFFD) Fail("object id " + std::to_string(id) + " out of range");
        if (objects_.count(id)) Fail("object " + std::to_string(id) + " defined twice");
        pendingId_ = id;
    }

    void Drawn(const Command& c) {
        if (IsText(c.op) && !fonts_.count(selectedFont_)) Fail("text without a selected font");
        if (!pendingId_) return;
        // An object becomes live only with its shape or text, not at its 0x68, so the peak counts
        // complete objects.
        objects_.insert(pendingId_);
        if (objects_.size() > r_->maxObjectsLive) r_->maxObjectsLive = objects_.size();
        pendingId_ = 0;
    }

    void PatternDefine(uint8_t id) {
        if (id == 0 || id > 253) Fail("pattern id " + std::to_string(id) + " out of range");
        // An id may be used again only after a reset has emptied the store.
        if (patterns_.count(id)) Fail("pattern " + std::to_string(id) + " defined twice");
        patterns_.insert(id);
        if (patterns_.size() > r_->maxPatternsLive) r_->maxPatternsLive = patterns_.size();
    }

    void PatternSelect(uint8_t id, uint8_t flag) {
        if (flag == 1) {
            if (id != 0) Fail("pattern reset with an id");
            patterns_.clear();
        } else if (flag != 0) {
            // With flag 0, id 0 selects no pattern and needs no check. The selection itself is not
            // kept, since no later rule depends on it.
            Fail("pattern selection flag " + std::to_string(flag));
        } else if (id != 0 && !patterns_.count(id)) {
            Fail("pattern " + std::to_string(id) + " selected undefined");
        }
    }

    void FontCharge(uint32_t cost) {
        // The sum has 64 bits, so it cannot wrap at 32 bits and slip under the budget. A budget of
        // 0 means no limit, though the peak is still recorded.
        fontUse_ += cost;
        if (fontUse_ > r_->maxFontUse) r_->maxFontUse = uint32_t(fontUse_);
        if (limits_.fontBudget && fontUse_ > limits_.fontBudget)
            Fail("font store holds " + std::to_string(fontUse_) + " bytes past its budget of " +
                 std::to_string(limits_.fontBudget));
    }

    void FontSelect(uint16_t id, uint8_t flag) {
        if (flag == 1) {
            if (id != 0) Fail("font reset with an id");
            fonts_.clear();
            // The selection goes with the fonts, so text or glyphs after a reset fail until a font
            // is defined and selected again.
            selectedFont_ = 0;
            fontUse_ = 0;
            return;
        }
        if (!fonts_.count(id)) Fail("font " + std::to_string(id) + " selected undefined");
        selectedFont_ = id;
    }

    StoreReport* r_;
    StoreLimits limits_;
    uint64_t fontUse_ = 0;  // lasts for the job
    std::set<uint16_t> objects_, fonts_;
    std::set<uint8_t> patterns_;
    // The id of a 0x68 still waiting for its shape or text; 0 means none, which works because
    // Define reports 0 as out of range.
    uint16_t pendingId_ = 0;
    uint16_t selectedFont_ = 0;
};

}  // namespace

StoreReport CheckStores(const FramedJob& job, const StoreLimits& limits) {
    StoreReport r;
    // Entered before the first page, so a job with broken framing is reported as such and its
    // pages are not replayed.
    if (!job.error.empty()) r.error = "framing: " + job.error;
    Model m(&r, limits);
    for (const Page& p : job.pages) {
        if (!r.ok()) break;
        m.Page(p);
    }
    return r;
}

}  // namespace kesl
