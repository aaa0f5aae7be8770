// Classic dialog templates written in memory, for tests and the resource
// libraries they load.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace testsupport {

// A classic template: the header, then items on DWORD boundaries.
class Tpl {
public:
    Tpl(DWORD style, short cx, short cy, const std::u16string& title = u"",
        const std::u16string& face = u"", WORD points = 0, const std::u16string& cls = u"") {
        Dword(style);
        Dword(0);
        Word(0);  // item count, set as items are added
        Word(10);
        Word(10);
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(0);  // no menu
        if (cls.empty())
            Word(0);
        else
            Str(cls);
        Str(title);
        if (style & DS_SETFONT) {
            Word(points);
            Str(face);
        }
    }

    // A control of a predefined class by ordinal (0x80 ...) or by name.
    Tpl& Item(WORD ordinal, WORD id, DWORD style, RECT r, const std::u16string& title = u"") {
        return Add(
            id, style, r, [&] { Ordinal(ordinal); }, [&] { Str(title); }, {});
    }
    Tpl& Named(const std::u16string& cls, WORD id, DWORD style, RECT r,
               std::vector<BYTE> data = {}) {
        return Add(
            id, style, r, [&] { Str(cls); }, [&] { Str(u""); }, data);
    }
    Tpl& Icon(WORD id, WORD icon, RECT r) {
        return ItemOrdinal(0x82, id, WS_VISIBLE | SS_ICON, r, icon);
    }
    // Items by ordinal class with a title by ordinal (an icon's number).
    Tpl& ItemOrdinal(WORD ordinal, WORD id, DWORD style, RECT r, WORD title) {
        return Add(
            id, style, r, [&] { Ordinal(ordinal); }, [&] { Ordinal(title); }, {});
    }
    // The dialog's position, 10, 10 unless set.
    Tpl& At(short x, short y) {
        w_[5] = static_cast<WORD>(x);
        w_[6] = static_cast<WORD>(y);
        return *this;
    }
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(w_.data()); }
    const std::vector<WORD>& words() const { return w_; }

private:
    template <typename C, typename T>
    Tpl& Add(WORD id, DWORD style, RECT r, C cls, T title, const std::vector<BYTE>& data) {
        if (w_.size() % 2) Word(0);
        Dword(style | WS_CHILD);
        Dword(0);
        for (LONG v : {r.left, r.top, r.right - r.left, r.bottom - r.top})
            Word(static_cast<WORD>(v));
        Word(id);
        cls();
        title();
        Word(static_cast<WORD>(data.size()));
        for (size_t i = 0; i < data.size(); i += 2)
            Word(static_cast<WORD>(data[i] | (i + 1 < data.size() ? data[i + 1] << 8 : 0)));
        ++w_[4];
        return *this;
    }
    void Word(WORD v) { w_.push_back(v); }
    void Dword(DWORD v) {
        Word(LOWORD(v));
        Word(HIWORD(v));
    }
    void Str(const std::u16string& s) {
        for (char16_t c : s) Word(c);
        Word(0);
    }
    void Ordinal(WORD v) {
        Word(0xFFFF);
        Word(v);
    }
    std::vector<WORD> w_;
};

}  // namespace testsupport
