/*
 * Expands a message text against an array of typed arguments. FormatLangText walks the text once,
 * copies plain characters into a Sink and hands each '%' to ParseSpec. PutConversion then compares
 * the parsed letter with the argument's kind, and PutPadded writes the digits or text with its
 * fill. The Sink holds the buffer limit for all of them, so the other helpers write without
 * checking for room.
 */
#include "langformat.h"

namespace {

// The output being written: characters past the buffer are dropped.
struct Sink {
    LPWSTR out;
    int room;  // characters before the terminator
    int used = 0;
    void Put(WCHAR c) {
        // used stops at room, so the terminator stored at out[used] still fits.
        if (used < room) out[used++] = c;
    }
    void Put(LPCWSTR s, int n) {
        for (int i = 0; i < n; ++i) Put(s[i]);
    }
};

// One parsed conversion: flags, width and the conversion letter.
struct Spec {
    bool left = false;
    bool zero = false;
    int width = 0;
    WCHAR type = 0;
    int length = 0;  // characters of the conversion in the format
};

Spec ParseSpec(LPCWSTR p) {
    Spec s;
    int i = 1;
    // Zeros before the width are flags: "%08d" gives zero set and width 8.
    for (;; ++i) {
        if (p[i] == '-')
            s.left = true;
        else if (p[i] == '0')
            s.zero = true;
        else
            break;
    }
    for (; p[i] >= '0' && p[i] <= '9'; ++i)
        if (s.width < 1000) s.width = s.width * 10 + (p[i] - '0');
    while (p[i] == 'l' || p[i] == 'h') ++i;
    s.type = p[i];
    // At the end of the text the terminator is not counted, so the caller's pointer stops on it.
    s.length = p[i] ? i + 1 : i;
    return s;
}

bool IsNumberType(WCHAR t) {
    return t == 'd' || t == 'i' || t == 'u' || t == 'x' || t == 'X' || t == 'c';
}

// Digits of a number in the base and letter case of the conversion.
int NumberDigits(const Spec& s, LONG value, WCHAR (&digits)[16]) {
    if (s.type == 'c') {
        digits[0] = static_cast<WCHAR>(value);
        return 1;
    }
    bool negative = (s.type == 'd' || s.type == 'i') && value < 0;
    // Negating as unsigned gives the right magnitude even for -2147483648, which has no positive
    // LONG.
    DWORD v = negative ? 0u - static_cast<DWORD>(value) : static_cast<DWORD>(value);
    DWORD base = (s.type == 'x' || s.type == 'X') ? 16 : 10;
    const char* set = s.type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    WCHAR rev[12];
    int n = 0;
    // The loop body runs once for 0 as well, so zero prints one digit.
    do {
        rev[n++] = static_cast<WCHAR>(set[v % base]);
        v /= base;
    } while (v);
    int k = 0;
    if (negative) digits[k++] = '-';
    while (n) digits[k++] = rev[--n];
    return k;
}

void PutPadded(Sink& sink, const Spec& s, LPCWSTR text, int n) {
    int pad = s.width > n ? s.width - n : 0;
    // The sign goes ahead of zero fill: -5 under "%04d" has n 2 and pad 2 and comes out as "-005".
    if (!s.left && s.zero && s.type != 's' && n > 0 && text[0] == '-') {
        sink.Put(text[0]);
        ++text;
        --n;
    }
    if (!s.left)
        for (int i = 0; i < pad; ++i) sink.Put(s.zero && s.type != 's' ? '0' : ' ');
    sink.Put(text, n);
    if (s.left)
        for (int i = 0; i < pad; ++i) sink.Put(' ');
}

// Writes one conversion with its argument; false when it cannot take it.
bool PutConversion(Sink& sink, const Spec& s, const LANGARG* arg) {
    if (!arg) return false;
    if (s.type == 's' && arg->kind == LANGARG_TEXT) {
        LPCWSTR t = arg->text ? arg->text : TEXT("");
        int n = 0;
        while (t[n]) ++n;
        PutPadded(sink, s, t, n);
        return true;
    }
    if (IsNumberType(s.type) && arg->kind == LANGARG_NUMBER) {
        WCHAR digits[16];
        PutPadded(sink, s, digits, NumberDigits(s, arg->number, digits));
        return true;
    }
    return false;
}

}  // namespace

int FormatLangText(LPWSTR out, int outChars, LPCWSTR format, const LANGARG* args, int count) {
    if (!out || outChars <= 0) return 0;
    Sink sink{out, outChars - 1};
    int next = 0;
    for (LPCWSTR p = format ? format : TEXT(""); *p;) {
        if (*p != '%') {
            sink.Put(*p++);
            continue;
        }
        if (p[1] == '%') {
            sink.Put('%');
            p += 2;
            continue;
        }
        Spec s = ParseSpec(p);
        const LANGARG* arg = next < count && args ? &args[next] : nullptr;
        // Each conversion stands for the next argument, taken or not.
        bool known = s.type == 's' || IsNumberType(s.type);
        // A refused conversion is copied literally; an unknown letter such as "%q" also leaves the
        // argument for the next one.
        if (!PutConversion(sink, s, arg)) sink.Put(p, s.length);
        if (known && arg) ++next;
        // The length is at least 1, even for a lone '%' at the end, so the loop advances.
        p += s.length;
    }
    out[sink.used] = 0;
    return sink.used;
}
