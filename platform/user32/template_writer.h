// Classic dialog templates written in memory, for the dialogs the window
// system makes itself (property sheets, file dialogs).
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace winplat::user {

// A classic template written WORD by WORD: the header, then items of a
// class named by its name, each on a DWORD boundary.
class TemplateWriter {
public:
    void Header(DWORD style, short cx, short cy, const std::u16string& title,
                const std::u16string& face, WORD points) {
        Dword(style);
        Dword(0);
        Word(0);
        Word(0);
        Word(0);
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(0);
        Word(0);
        Str(title);
        if (style & DS_SETFONT) {
            Word(points);
            Str(face);
        }
    }
    void Item(const std::u16string& cls, WORD id, DWORD style, short x, short y, short cx, short cy,
              const std::u16string& text) {
        if (w_.size() % 2) Word(0);
        Dword(style | WS_CHILD);
        Dword(0);
        for (short v : {x, y, cx, cy}) Word(static_cast<WORD>(v));
        Word(id);
        Str(cls);
        Str(text);
        Word(0);
        ++w_[4];
    }
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(w_.data()); }
    size_t size() const { return w_.size() * sizeof(WORD); }

private:
    void Word(WORD v) { w_.push_back(v); }
    void Dword(DWORD v) {
        Word(LOWORD(v));
        Word(HIWORD(v));
    }
    void Str(const std::u16string& s) {
        for (char16_t c : s) Word(c);
        Word(0);
    }
    std::vector<WORD> w_;
};

}  // namespace winplat::user
