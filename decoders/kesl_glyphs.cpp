/*
 * Replays the commands of a page onto a Coverage to show which pixels its text and regions paint.
 * TextModel::Draw feeds the commands of each band to Command, which keeps the font store, the
 * selected font and the text objects and calls DrawText for text. Draw clears the objects but not
 * the fonts or the selection, so pages must be drawn in stream order. Commands in page.trailing
 * are not replayed.
 */
#include "kesl_glyphs.h"

namespace kesl {

bool SameCoverage(const Coverage& a, const Coverage& b, int width, int height) {
    if (a.Outside() != b.Outside()) return false;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if ((a.At(x, y) > 0) != (b.At(x, y) > 0)) return false;
    return true;
}

std::string CoverageText(const Coverage& c, int x0, int y0, int w, int h) {
    std::string s;
    for (int y = y0; y < y0 + h; y++) {
        for (int x = x0; x < x0 + w; x++) s += c.At(x, y) > 0 ? '#' : '.';
        s += '\n';
    }
    return s;
}

std::string DrawSpanData(const uint8_t* p, size_t n, long ox, long oy, Coverage* cov) {
    std::vector<Span> spans;
    std::string error;
    // Empty data skips the decoding and paints nothing. Spans are decoded in full before the first
    // is drawn, so bad data leaves the coverage untouched.
    if (n && !DecodeSpans(p, n, &spans, &error)) return error;
    for (Span s : spans) {
        s.x += int(ox);
        s.y += int(oy);
        cov->Draw(s);
    }
    return "";
}

TextPage TextModel::Draw(const Page& page) {
    TextPage out;
    out.cov = Coverage(width_, height_);
    objects_.clear();
    for (const Band& b : page.bands) {
        for (const kesl::Command& c : b.commands) {
            Command(c, &out);
            if (!out.ok()) return out;
        }
    }
    return out;
}

void TextModel::Command(const kesl::Command& c, TextPage* out) {
    // Text directly after 0x68 is stored with the font selected now, not drawn. Other commands end
    // the definition and run as usual; another 0x68 just changes the id.
    if (defining_ && c.op != 0x68) {
        defining_ = false;
        if (c.op >= 0x20 && c.op <= 0x23) {
            objects_[defineId_] = {c, selected_};
            return;
        }
    }
    switch (c.op) {
    case 0x60:
        if (c.U8(3) == 1) {
            if (c.U16(1) != 0) out->error = "font store reset with a font id";
            // The selection outlives the reset, so a glyph or text is an error until that id is
            // defined again or a defined font is selected.
            fonts_.clear();
            out->fontResets++;
        } else {
            selected_ = c.U16(1);
        }
        return;
    case 0x61: fonts_[c.U16(3)] = FontModel{false, c.U16(1), 0, {}}; return;
    case 0x64: fonts_[c.U16(9)] = FontModel{true, c.U16(3), c.U16(1), {}}; return;
    case 0x62:
    case 0x65: {
        auto f = fonts_.find(selected_);
        if (f == fonts_.end()) {
            out->error = "glyph for a font not in the store";
            return;
        }
        size_t at = c.op == 0x62 ? 2 : 1;
        GlyphModel g;
        uint16_t code = c.U16(at);
        if (c.op == 0x62) {
            g.placedX = int16_t(c.U16(6)), g.placedY = int16_t(c.U16(8));
            g.ascent = int16_t(c.U16(10)), g.advance = int16_t(c.U16(12));
            g.cellHeight = int16_t(c.U16(14)), g.width = int16_t(c.U16(16)),
            g.rows = int16_t(c.U16(18));
            g.runs.assign(c.bytes.begin() + 20, c.bytes.end());
            if (g.runs.size() != c.U16(4)) out->error = "glyph run length";
        } else {
            g.advance = int16_t(c.U16(9));
        }
        f->second.glyphs[code] = g;
        out->glyphDownloads++;
        return;
    }
    case 0x68:
        defining_ = true;
        defineId_ = c.U16(1);
        return;
    case 0x69: objects_.clear(); return;
    case 0x6A: {
        auto o = objects_.find(c.U16(1));
        // The stored font id is looked up now, so the glyphs are those in the store at drawing
        // time. An unknown object id draws nothing and is no error.
        if (o != objects_.end()) DrawText(o->second.command, o->second.font, out);
        return;
    }
    case 0x27: {
        std::string e = DrawSpanData(c.bytes.data() + 4, c.bytes.size() - 4, 0, 0, &out->cov);
        if (!e.empty()) out->error = "region: " + e;
        out->regions++;
        return;
    }
    default:
        if (c.op >= 0x20 && c.op <= 0x23) DrawText(c, selected_, out);
        return;
    }
}

void TextModel::DrawText(const kesl::Command& c, uint16_t fontId, TextPage* out) {
    bool counted = c.op == 0x21 || c.op == 0x23;
    // Counted runs have a two-byte count before x and y, which puts x at 3 and y at 5 instead of 1
    // and 3. A single code fills the two bytes after its head, so the loop runs once for it.
    size_t head = counted ? 7 : 5;
    long x = int16_t(c.U16(head - 4)), y = int16_t(c.U16(head - 2));
    auto f = fonts_.find(fontId);
    if (f == fonts_.end()) {
        out->error = "text with a font not in the store";
        return;
    }
    for (size_t at = head; at + 1 < c.bytes.size(); at += 2) {
        uint16_t code = c.U16(at);
        auto g = f->second.glyphs.find(code);
        if (g == f->second.glyphs.end()) {
            // A missing glyph does not move the pen, since its advance is unknown.
            out->missingGlyphs++;
            continue;
        }
        const GlyphModel& m = g->second;
        if (f->second.device) {
            out->deviceCodes.push_back(code);
            out->deviceFonts.push_back(f->second.deviceCode);
        } else {
            long dx = m.placedX, dy = m.placedY, ox, oy;
            // At pen (100, 200) with offsets (3, -10), angle 900 gives (90, 197) and 1800 gives
            // (97, 210).
            switch (f->second.angle) {
            case 900: ox = x + dy, oy = y - dx; break;
            case 1800: ox = x - dx, oy = y - dy; break;
            case 2700: ox = x - dy, oy = y + dx; break;
            default: ox = x + dx, oy = y + dy; break;
            }
            std::string e = DrawSpanData(m.runs.data(), m.runs.size(), ox, oy, &out->cov);
            if (!e.empty()) out->error = "glyph: " + e;
            out->glyphsDrawn++;
        }
        // The pen follows the glyph's x axis as the placed offsets turn it.
        switch (f->second.angle) {
        case 900: y -= m.advance; break;
        case 1800: x -= m.advance; break;
        case 2700: y += m.advance; break;
        default: x += m.advance; break;
        }
    }
}

}  // namespace kesl
