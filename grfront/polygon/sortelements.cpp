// The general sort: quicksort with a median-of-three or pseudo-median-of-
// nine partition element, equal elements gathered at both ends of the range
// and swapped into the middle, insertion sort for small or already ordered
// ranges; recursion on the left part, a loop on the right part.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "polygon.h"

namespace {

// How elements are exchanged: by 32-bit words when base and size allow it.
enum SwapKind { SWAP_ONEWORD, SWAP_WORDS, SWAP_BYTES };

struct Sorter {
    SIZE_T es;
    SwapKind kind;
    PFN_SORTCMP cmp;

    void Swap(BYTE* a, BYTE* b) const {
        if (kind == SWAP_ONEWORD) {
            DWORD t, u;
            std::memcpy(&t, a, 4);
            std::memcpy(&u, b, 4);
            std::memcpy(a, &u, 4);
            std::memcpy(b, &t, 4);
        } else {
            Exchange(a, b, es);
        }
    }

    // Exchanges n bytes (a multiple of the element size).
    void Exchange(BYTE* a, BYTE* b, SIZE_T n) const {
        if (kind == SWAP_BYTES) {
            for (SIZE_T i = 0; i < n; i++) std::swap(a[i], b[i]);
            return;
        }
        for (SIZE_T i = 0; i < n; i += 4) {
            DWORD t, u;
            std::memcpy(&t, a + i, 4);
            std::memcpy(&u, b + i, 4);
            std::memcpy(a + i, &u, 4);
            std::memcpy(b + i, &t, 4);
        }
    }

    BYTE* Median3(BYTE* a, BYTE* b, BYTE* c) const {
        if (cmp(a, b) < 0) return cmp(b, c) < 0 ? b : (cmp(a, c) < 0 ? c : a);
        return cmp(b, c) > 0 ? b : (cmp(a, c) < 0 ? a : c);
    }

    void Insertion(BYTE* a, SIZE_T n) const {
        for (BYTE* pm = a + es; pm < a + n * es; pm += es)
            for (BYTE* pl = pm; pl > a && cmp(pl - es, pl) > 0; pl -= es) Swap(pl, pl - es);
    }

    BYTE* PartitionElement(BYTE* a, SIZE_T n) const {
        BYTE* pm = a + (n / 2) * es;
        if (n == 7) return pm;
        BYTE* pl = a;
        BYTE* pn = a + (n - 1) * es;
        if (n > 40) {
            SIZE_T d = (n / 8) * es;
            pl = Median3(pl, pl + d, pl + 2 * d);
            pm = Median3(pm - d, pm, pm + d);
            pn = Median3(pn - 2 * d, pn - d, pn);
        }
        return Median3(pl, pm, pn);
    }

    void Sort(BYTE* a, SIZE_T n) const;
};

void Sorter::Sort(BYTE* a, SIZE_T n) const {
    for (;;) {
        if (n < 7) {
            Insertion(a, n);
            return;
        }
        Swap(a, PartitionElement(a, n));
        // a holds the partition value; [a+es, pa) and (pd, end) gather
        // equal elements, [pa, pb) smaller ones, (pc, pd] greater ones.
        BYTE *pa = a + es, *pb = a + es;
        BYTE *pc = a + (n - 1) * es, *pd = pc;
        bool swapped = false;
        for (;;) {
            int r;
            while (pb <= pc && (r = cmp(pb, a)) <= 0) {
                if (r == 0) {
                    swapped = true;
                    Swap(pa, pb);
                    pa += es;
                }
                pb += es;
            }
            while (pb <= pc && (r = cmp(pc, a)) >= 0) {
                if (r == 0) {
                    swapped = true;
                    Swap(pc, pd);
                    pd -= es;
                }
                pc -= es;
            }
            if (pb > pc) break;
            Swap(pb, pc);
            swapped = true;
            pb += es;
            pc -= es;
        }
        if (!swapped) {
            Insertion(a, n);
            return;
        }
        BYTE* pn = a + n * es;
        SIZE_T r = std::min<SIZE_T>(pa - a, pb - pa);
        if (r) Exchange(a, pb - r, r);
        r = std::min<SIZE_T>(pd - pc, pn - pd - es);
        if (r) Exchange(pb, pn - r, r);
        if ((r = pb - pa) > es) Sort(a, r / es);
        if ((r = pd - pc) <= es) return;
        a = pn - r;
        n = r / es;
    }
}

}  // namespace

void SortElements(void* base, SIZE_T cElements, SIZE_T cbElement, PFN_SORTCMP pfnCompare) {
    if (!base || cElements < 2 || !cbElement || !pfnCompare) return;
    bool words = reinterpret_cast<std::uintptr_t>(base) % 4 == 0 && cbElement % 4 == 0;
    SwapKind kind = !words ? SWAP_BYTES : cbElement == 4 ? SWAP_ONEWORD : SWAP_WORDS;
    Sorter{cbElement, kind, pfnCompare}.Sort(static_cast<BYTE*>(base), cElements);
}
