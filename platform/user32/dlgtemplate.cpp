#include <cstring>

#include "user32/dialog.h"

namespace winplat::user {
namespace {

// Reads WORDs of a template; every read is bounded by the WORD cap that
// keeps an unterminated string from running on.
class Reader {
public:
    explicit Reader(const BYTE* p) : start_(p), p_(p) {}

    WORD Word() {
        WORD v;
        std::memcpy(&v, p_, sizeof v);
        p_ += sizeof v;
        return v;
    }
    DWORD Dword() {
        DWORD v;
        std::memcpy(&v, p_, sizeof v);
        p_ += sizeof v;
        return v;
    }
    short Short() { return static_cast<short>(Word()); }

    // A zero-terminated string; false when it passes the cap.
    bool Text(std::u16string* out) {
        out->clear();
        for (size_t n = 0; n < kMaxText; ++n) {
            WORD c = Word();
            if (!c) return true;
            out->push_back(static_cast<char16_t>(c));
        }
        return false;
    }

    // 0x0000 (none), 0xFFFF and an ordinal, or a string.
    bool SzOrOrdinal(SzOrOrd* out) {
        WORD first;
        std::memcpy(&first, p_, sizeof first);
        if (first == 0xFFFF) {
            Word();
            out->isOrdinal = true;
            out->ordinal = Word();
            return true;
        }
        return Text(&out->text);
    }

    void AlignDword() {
        size_t off = static_cast<size_t>(p_ - start_);
        p_ += (4 - off % 4) % 4;
    }
    const BYTE* Here() const { return p_; }
    void Skip(size_t bytes) { p_ += bytes; }

private:
    static constexpr size_t kMaxText = 4096;
    const BYTE* start_;
    const BYTE* p_;
};

bool ParseItem(Reader& r, ItemTemplate* it) {
    r.AlignDword();
    it->style = r.Dword();
    it->exStyle = r.Dword();
    it->x = r.Short();
    it->y = r.Short();
    it->cx = r.Short();
    it->cy = r.Short();
    it->id = r.Word();
    if (!r.SzOrOrdinal(&it->cls) || !r.SzOrOrdinal(&it->title)) return false;
    if (!it->cls.isOrdinal && it->cls.text.empty()) return false;
    // The creation data: a WORD giving the bytes that follow it; the control
    // receives a pointer to that WORD.
    const BYTE* size = r.Here();
    WORD bytes = r.Word();
    it->data = bytes ? size : nullptr;
    r.Skip(bytes);
    return true;
}

}  // namespace

bool ParseTemplate(const DLGTEMPLATE* t, DialogTemplate* out) {
    Reader r(reinterpret_cast<const BYTE*>(t));
    out->style = r.Dword();
    out->exStyle = r.Dword();
    WORD count = r.Word();
    out->x = r.Short();
    out->y = r.Short();
    out->cx = r.Short();
    out->cy = r.Short();
    if (!r.SzOrOrdinal(&out->menu) || !r.SzOrOrdinal(&out->cls) || !r.Text(&out->title))
        return false;
    if (out->style & DS_SETFONT) {
        out->points = r.Word();
        if (!r.Text(&out->face)) return false;
    }
    out->items.resize(count);
    for (ItemTemplate& it : out->items)
        if (!ParseItem(r, &it)) return false;
    return true;
}

}  // namespace winplat::user
