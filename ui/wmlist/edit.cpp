// Reordering and removing entries of a watermark list.
#include <cstring>

#include "wmlist.h"

BOOL MoveWatermarkToFront(PWATERMARKREC list, WORD count, BYTE* indexRef) {
    if (!indexRef || *indexRef == 0) return TRUE;
    if (!list || *indexRef >= count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WATERMARKREC chosen = list[*indexRef];
    std::memmove(list + 1, list, sizeof(WATERMARKREC) * *indexRef);
    list[0] = chosen;
    *indexRef = 0;
    return TRUE;
}

int DeleteWatermark(int index, WORD* countRef, PWATERMARKREC list, int maximum) {
    if (!countRef || !list || index < 0 || index >= maximum || index >= *countRef) return 0;
    // A count past the block is taken as the block.
    int count = *countRef < maximum ? *countRef : maximum;
    std::memmove(list + index, list + index + 1, sizeof(WATERMARKREC) * (count - index - 1));
    std::memset(list + count - 1, 0, sizeof(WATERMARKREC));
    *countRef = static_cast<WORD>(count - 1);
    return 1;
}
