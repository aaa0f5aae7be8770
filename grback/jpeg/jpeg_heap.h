// Private heap of the JPEG encoder: small blocks from 64 KB arenas, large
// blocks straight from the system heap. Process-wide; the encoder's lock
// keeps it to one user at a time.
#pragma once

#include <windows.h>

// Clears the arena tables and creates the first arena. FALSE when memory fails.
BOOL JpegHeapSetUp(void);
// Releases every arena and every large block still held.
void JpegHeapTearDown(void);
// NULL when memory fails or the size cannot be held.
void* JpegHeapAlloc(SIZE_T size);
void JpegHeapFree(void* block);
// New block of 'size' bytes holding the old content up to the smaller size;
// the old block is freed only when the new one was obtained.
void* JpegHeapResize(void* block, SIZE_T size);
