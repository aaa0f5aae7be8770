// The strings of the language libraries that are fetched by their bare
// numbers, made from the libraries' texts at build time.
#pragma once

#include "windows.h"

typedef struct _LANGNAME {
    UINT id;
    BOOL shared;  // also given under the language code
    LPCWSTR text;
} LANGNAME;

// Ended by an entry whose text is NULL.
extern const LANGNAME kLangNames[];
