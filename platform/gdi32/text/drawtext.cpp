// DrawTextW: lines broken at line ends (and with DT_WORDBREAK at spaces to
// fit the rectangle), aligned in it, "&" marking an underlined character.
#include <string>
#include <vector>

#include "gdi32/text/text.h"

namespace winplat::gdi {
namespace {

struct Line {
    std::u16string text;
    LONG underline = -1;  // index of the marked character
};

// Takes prefixes out of a line: "&&" is "&", "&x" marks x.
Line Unprefix(const std::u16string& s, UINT format) {
    Line l;
    if (format & DT_NOPREFIX) {
        l.text = s;
        return l;
    }
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != u'&' && !(format & DT_HIDEPREFIX)) l.underline = LONG(l.text.size());
        } else if (s[i] == u'&') {
            // A lone "&" at the end of the line marks nothing and is dropped.
            continue;
        }
        l.text += s[i];
    }
    return l;
}

std::u16string ExpandTabs(const std::u16string& s, UINT format) {
    if (!(format & DT_EXPANDTABS)) return s;
    std::u16string out;
    for (char16_t c : s) {
        if (c != u'\t') {
            out += c;
            continue;
        }
        // Adds at least one space, then fills to the next multiple of 8 characters: "ab" grows to
        // 8, and a tab already at column 8 goes to 16.
        do out += u' ';
        while (out.size() % 8);
    }
    return out;
}

// Pieces of a paragraph that fit width, broken after spaces; a word wider
// than width stands alone.
void Wrap(const FontMetrics& m, const std::u16string& para, LONG width, UINT format,
          std::vector<Line>& out) {
    if (!(format & DT_WORDBREAK)) {
        out.push_back(Unprefix(para, format));
        return;
    }
    std::u16string rest = para;
    while (true) {
        Line whole = Unprefix(rest, format);
        // Widths are measured without prefixes, while cuts are positions in the raw text; each
        // piece is therefore stripped again from rest.
        if (RunWidth(m, whole.text.data(), UINT(whole.text.size()), nullptr) <= width ||
            rest.find(u' ') == std::u16string::npos) {
            out.push_back(whole);
            return;
        }
        size_t cut = std::u16string::npos;
        for (size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] != u' ') continue;
            Line head = Unprefix(rest.substr(0, i), format);
            // The first space is taken unmeasured, so cut is set by the end of the loop even if
            // the first word is too wide. With 8-pixel characters and width 48, "aaa bb cccc" is
            // cut at 6, as "aaa bb" fits exactly.
            if (cut != std::u16string::npos &&
                RunWidth(m, head.text.data(), UINT(head.text.size()), nullptr) > width)
                break;
            cut = i;
        }
        out.push_back(Unprefix(rest.substr(0, cut), format));
        // Skips the whole run of spaces at the break. rest[cut] is a space, so rest gets shorter
        // on each round and the loop ends.
        size_t next = rest.find_first_not_of(u' ', cut);
        if (next == std::u16string::npos) return;
        rest = rest.substr(next);
    }
}

// Drops characters from the end until the rest fits with the dots. If not even the dots fit, they
// stand alone and may exceed width.
void Ellipsis(const FontMetrics& m, Line& l, LONG width) {
    auto w = [&](const std::u16string& s) {
        return RunWidth(m, s.data(), UINT(s.size()), nullptr);
    };
    if (w(l.text) <= width) return;
    while (!l.text.empty() && w(l.text + u"...") > width) l.text.pop_back();
    l.text += u"...";
    // A mark on a removed character would now point at a dot or past the end, so it is cleared:
    // with "ab..." only indexes 0 and 1 survive.
    if (l.underline >= LONG(l.text.size()) - 3) l.underline = -1;
}

std::vector<Line> Lines(const FontMetrics& m, const std::u16string& text, LONG width, UINT format) {
    std::vector<Line> lines;
    if (format & DT_SINGLELINE) {
        std::u16string one;
        for (char16_t c : text)
            if (c != u'\r' && c != u'\n') one += c;
        lines.push_back(Unprefix(ExpandTabs(one, format), format));
    } else {
        size_t start = 0;
        while (true) {
            size_t end = text.find_first_of(u"\r\n", start);
            std::u16string para =
                text.substr(start, end == std::u16string::npos ? end : end - start);
            Wrap(m, ExpandTabs(para, format), width, format, lines);
            // Tested after Wrap, so empty text still gives one line, and text ending in a line
            // break gives a final empty one.
            if (end == std::u16string::npos) break;
            // A "\r\n" pair counts as one break: in "a\r\nb" the next line starts at 3. A lone
            // "\r" or "\n" also ends a line.
            start = end +
                    (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
        }
    }
    if (format & DT_END_ELLIPSIS)
        for (Line& l : lines) Ellipsis(m, l, width);
    return lines;
}

}  // namespace
}  // namespace winplat::gdi

using namespace winplat::gdi;

WINBASEAPI int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    // Null text is accepted only with a count of 0.
    if (!lprc || (!lpchText && cchText)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Guarded(hdc, 0, [&]() -> int {
        Target t;
        if (!Begin(hdc, &t)) return 0;
        const Font* font = Find<Font>(t.dc->font, OBJ_FONT);
        if (!font) return 0;
        FontMetrics m = MetricsOf(font->log);
        // A negative count means the text ends at its null character.
        std::u16string text = cchText < 0 ? std::u16string(lpchText)
                                          : std::u16string(lpchText, static_cast<size_t>(cchText));
        RECT r = *lprc;
        std::vector<Line> lines = Lines(m, text, r.right - r.left, format);
        LONG height = m.height * LONG(lines.size());
        // Only measures: the right and bottom edges are set from the text, even if that shrinks
        // the rectangle, and nothing is drawn.
        if (format & DT_CALCRECT) {
            LONG widest = 0;
            for (const Line& l : lines)
                widest = std::max(widest, RunWidth(m, l.text.data(), UINT(l.text.size()), nullptr));
            lprc->right = lprc->left + widest;
            lprc->bottom = lprc->top + height;
            return height;
        }
        LONG y = r.top;
        if (format & DT_SINGLELINE) {
            // With top 0, bottom 40 and height 16 the line starts at 12. DT_BOTTOM is tested later
            // and overrides DT_VCENTER.
            if (format & DT_VCENTER) y = r.top + (r.bottom - r.top - m.height) / 2;
            if (format & DT_BOTTOM) y = r.bottom - m.height;
        }
        UINT align = t.dc->textAlign;
        // x and y below are the top left corner of each line, so the DC's own alignment is set
        // aside during the loop and put back afterwards.
        t.dc->textAlign = TA_LEFT | TA_TOP;
        bool ok = true;
        for (const Line& l : lines) {
            LONG w = RunWidth(m, l.text.data(), UINT(l.text.size()), nullptr);
            LONG x = r.left;
            // A line wider than the rectangle gives a negative offset and sticks out on both
            // sides. DT_RIGHT overrides DT_CENTER.
            if (format & DT_CENTER) x = r.left + (r.right - r.left - w) / 2;
            if (format & DT_RIGHT) x = r.right - w;
            LONG u0 = 0, u1 = 0;
            if (l.underline >= 0) {
                // The underline spans from the width of the text before the marked character to
                // the end of its advance, measured from the line's start; 0 to 0 means none.
                u0 = RunWidth(m, l.text.data(), UINT(l.underline), nullptr);
                u1 = u0 + Advance(m, l.text[l.underline]);
            }
            UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
            // After one line fails, the later ones are not drawn and the result is 0.
            ok = ok &&
                 TextRun(t, x, y, options, &r, l.text.data(), UINT(l.text.size()), nullptr, u0, u1);
            y += m.height;
        }
        t.dc->textAlign = align;
        return ok ? static_cast<int>(height) : 0;
    });
}
