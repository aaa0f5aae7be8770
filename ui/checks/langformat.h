// The formatter of language-library texts: a text of the language library is
// a format whose conversions take the arguments the caller lists with their
// kinds. The texts come from outside the driver, so nothing is read that the
// caller did not pass.
#pragma once

#include <windows.h>

// Characters of a formatted message, terminator included.
#define LANG_FORMAT_CHARS 1024

enum LANGARGKIND { LANGARG_NUMBER, LANGARG_TEXT };

typedef struct _LANGARG {
    LANGARGKIND kind;
    LONG number;   // LANGARG_NUMBER
    LPCWSTR text;  // LANGARG_TEXT; NULL reads as ""
} LANGARG;

inline LANGARG LangNumber(LONG n) { return LANGARG{LANGARG_NUMBER, n, nullptr}; }
inline LANGARG LangText(LPCWSTR t) { return LANGARG{LANGARG_TEXT, 0, t}; }

// Formats into out (outChars characters, terminator included; cut to fit).
// Conversions: %d %i %u %x %X %c take a number, %s a text, each with the
// optional flags '-' and '0', a width and the size prefixes 'l' and 'h';
// "%%" writes '%'. A conversion past the count of arguments, of the other
// kind or not understood is written as it stands; each known conversion
// stands for the next argument in turn. Returns the characters
// written, without the terminator.
int FormatLangText(LPWSTR out, int outChars, LPCWSTR format, const LANGARG* args, int count);
