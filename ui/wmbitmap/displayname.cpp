// The name a bitmap watermark takes from its file's path.
#include "utils.h"
#include "wmbitmap.h"

namespace {

constexpr WCHAR kFolderName[] = TEXT("(BMP)");

// Copies src up to stop, its end or maximum - 1 characters and terminates.
void CopyUpTo(LPWSTR dest, LPCWSTR src, WCHAR stop, int maximum) {
    int n = 0;
    for (; n < maximum - 1 && src[n] && src[n] != stop; ++n) dest[n] = src[n];
    dest[n] = 0;
}

int LastOf(LPCWSTR text, WCHAR c) {
    int last = -1;
    for (int i = 0; text[i]; ++i)
        if (text[i] == c) last = i;
    return last;
}

}  // namespace

int BitmapDisplayName(LPWSTR destination, LPCWSTR path, int maximum) {
    if (!destination || !path || !path[0] || maximum <= 0) return 0;
    int slash = LastOf(path, '\\');
    if (slash < 0 || LastOf(path, '.') < 0) return 0;
    if (path[slash + 1] == 0)
        CopyUpTo(destination, kFolderName, 0, maximum);
    else
        CopyUpTo(destination, path + slash + 1, '.', maximum);
    return 1;
}
