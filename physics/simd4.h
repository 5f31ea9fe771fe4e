// Four float lanes for the batched solvers and the polygons' axis search. Every operation is
// one IEEE operation per lane, as the scalar code's, so a lane computes what the scalar code
// would compute for that constraint or edge in that order. SSE2 registers on x86-64 (its
// baseline), plain floats elsewhere. Internal to the physics library.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rbSimd {

#if defined(__SSE2__)
struct F4 {
    __m128 v;
    static F4 Load(const float* p) { return {_mm_load_ps(p)}; }
    static F4 Set(float x) { return {_mm_set1_ps(x)}; }
    static F4 Zero() { return {_mm_setzero_ps()}; }
    void Store(float* p) const { _mm_store_ps(p, v); }
};
inline F4 operator+(F4 a, F4 b) {
    return {_mm_add_ps(a.v, b.v)};
}
inline F4 operator-(F4 a, F4 b) {
    return {_mm_sub_ps(a.v, b.v)};
}
inline F4 operator*(F4 a, F4 b) {
    return {_mm_mul_ps(a.v, b.v)};
}
inline F4 operator-(F4 a) {
    return {_mm_xor_ps(a.v, _mm_set1_ps(-0.0f))};
}
inline F4 Min(F4 a, F4 b) {
    return {_mm_min_ps(a.v, b.v)};
}
inline F4 Max(F4 a, F4 b) {
    return {_mm_max_ps(a.v, b.v)};
}
// Masks: all bits set in a lane where the comparison holds.
inline F4 GreaterEqualZero(F4 a) {
    return {_mm_cmpge_ps(a.v, _mm_setzero_ps())};
}
inline F4 And(F4 a, F4 b) {
    return {_mm_and_ps(a.v, b.v)};
}
inline F4 Or(F4 a, F4 b) {
    return {_mm_or_ps(a.v, b.v)};
}
inline F4 AndNot(F4 mask, F4 b) {
    return {_mm_andnot_ps(mask.v, b.v)};
}
// mask ? a : b per lane.
inline F4 Select(F4 mask, F4 a, F4 b) {
    return {_mm_or_ps(_mm_and_ps(mask.v, a.v), _mm_andnot_ps(mask.v, b.v))};
}
#else
struct F4 {
    float v[4];
    static F4 Load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
    static F4 Set(float x) { return {{x, x, x, x}}; }
    static F4 Zero() { return {{0.0f, 0.0f, 0.0f, 0.0f}}; }
    void Store(float* p) const { std::memcpy(p, v, sizeof(v)); }
};
template <class Op>
inline F4 Lanes(F4 a, F4 b, Op op) {
    return {{op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3])}};
}
inline F4 operator+(F4 a, F4 b) {
    return Lanes(a, b, [](float x, float y) { return x + y; });
}
inline F4 operator-(F4 a, F4 b) {
    return Lanes(a, b, [](float x, float y) { return x - y; });
}
inline F4 operator*(F4 a, F4 b) {
    return Lanes(a, b, [](float x, float y) { return x * y; });
}
inline F4 operator-(F4 a) {
    return Lanes(a, a, [](float x, float) { return -x; });
}
// The same operand order as SSE's minps/maxps: the second operand wins ties and NaNs.
inline F4 Min(F4 a, F4 b) {
    return Lanes(a, b, [](float x, float y) { return x < y ? x : y; });
}
inline F4 Max(F4 a, F4 b) {
    return Lanes(a, b, [](float x, float y) { return x > y ? x : y; });
}
inline float MaskOf(bool b) {
    uint32_t bits = b ? 0xffffffffu : 0u;
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}
inline bool IsSet(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits != 0;
}
inline F4 GreaterEqualZero(F4 a) {
    return Lanes(a, a, [](float x, float) { return MaskOf(x >= 0.0f); });
}
inline F4 And(F4 a, F4 b) {
    return Lanes(a, b, [](float x, float y) { return MaskOf(IsSet(x) && IsSet(y)); });
}
inline F4 Or(F4 a, F4 b) {
    return Lanes(a, b, [](float x, float y) { return MaskOf(IsSet(x) || IsSet(y)); });
}
inline F4 AndNot(F4 mask, F4 b) {
    return Lanes(mask, b, [](float m, float y) { return IsSet(m) ? 0.0f : y; });
}
inline F4 Select(F4 mask, F4 a, F4 b) {
    return {{IsSet(mask.v[0]) ? a.v[0] : b.v[0], IsSet(mask.v[1]) ? a.v[1] : b.v[1],
             IsSet(mask.v[2]) ? a.v[2] : b.v[2], IsSet(mask.v[3]) ? a.v[3] : b.v[3]}};
}
#endif

// Lays out the batches of a colouring: the colours one after another, each in batches of four
// constraints, then a batch of its own for every constraint that fit no colour (colour
// maxColors). Sets nextBatch[c] to colour c's first batch (c = 0..maxColors) and *colorCount to
// one past the last colour in use; returns the number of batches.
inline int LayOutColorBatches(const int* colorSize, int maxColors, int* nextBatch, int* colorCount) {
    int batchCount = 0;
    for (int c = 0; c < maxColors; ++c) {
        nextBatch[c] = batchCount;
        batchCount += (colorSize[c] + 3) / 4;
        if (colorSize[c] > 0) *colorCount = c + 1;
    }
    nextBatch[maxColors] = batchCount;
    return batchCount + colorSize[maxColors];
}

}  // namespace rbSimd
