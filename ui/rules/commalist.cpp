/*
 * Counts the items of a comma-separated string and copies one out by its zero-based index; an
 * index past the last gives an empty string.
 */
#include "utils.h"

int CountListItems(LPCWSTR list) {
    if (!*list) return 0;
    int items = 1;
    for (; *list; ++list) {
        if (*list == u',') ++items;
    }
    return items;
}

LPWSTR GetListItem(LPCWSTR list, int index, LPWSTR dest) {
    for (; index > 0 && *list; ++list) {
        if (*list == u',') --index;
    }
    int n = 0;
    if (index == 0) {
        for (; list[n] && list[n] != u','; ++n) dest[n] = list[n];
    }
    dest[n] = 0;
    return dest;
}
