// The JFIF equations written once for every vector width, in the order and
// with the constants of the portable code; the including file sets the
// processor target. V is a plain vector type of doubles (__v4df, __v8df).
#pragma once

namespace {

template <typename V>
struct Ycc {
    V y, cb, cr;
};

template <typename V>
inline Ycc<V> ConvertJfif(V r, V g, V b) {
    return {0.299 * r + 0.587 * g + 0.114 * b, 0.5 * b - (0.1687 * r + 0.3313 * g) + 128,
            0.5 * r - 0.4187 * g - 0.0813 * b + 128};
}

}  // namespace
