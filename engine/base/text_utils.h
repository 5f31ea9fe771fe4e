// Small text helpers: the brace forms in which property lists store points, sizes and
// rectangles; UTF-8 to UTF-16/32 conversion and UTF-16 trimming for bitmap-font labels;
// base64 decoding; the next power of two; and the clock behind the director's frame times,
// which tests replace to make frame deltas exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace gx {

// Splits "{a,b}" into its two non-empty pieces; false (and an empty list) otherwise.
bool gxSplitWithForm(const char* text, std::vector<std::string>& pieces);
// Zero values when the text is not of the form {x,y}, {w,h} or {{x,y},{w,h}}.
GxPoint GxPointFromString(const char* text);
GxSize GxSizeFromString(const char* text);
GxRect GxRectFromString(const char* text);

using GxUtf8 = unsigned char;
using GxUtf16 = uint16_t;
using GxUtf32 = uint32_t;

enum GxConversionResult {
    kGxConversionOK = 0,
    kGxSourceExhausted = 1,
    kGxTargetExhausted = 2,
    kGxSourceIllegal = 3
};
enum GxConversionFlags { kGxStrictConversion = 0, kGxLenientConversion = 1 };

bool gxIsLegalUtf8(const GxUtf8* source, int length);
bool gxIsLegalUtf8String(const GxUtf8** source, const GxUtf8* sourceEnd);
// On an illegal sequence *sourceStart is left at its first byte.
GxConversionResult gxConvertUtf8ToUtf16(const GxUtf8** sourceStart, const GxUtf8* sourceEnd,
                                        GxUtf16** targetStart, GxUtf16* targetEnd, GxConversionFlags flags);
GxConversionResult gxConvertUtf8ToUtf32(const GxUtf8** sourceStart, const GxUtf8* sourceEnd,
                                        GxUtf32** targetStart, GxUtf32* targetEnd, GxConversionFlags flags);

// Converts UTF-8 text to units of 1, 2 or 4 bytes written at *output, which advances on
// success; on failure *errorPosition tells where the conversion stopped.
bool gxUtfConvert(int unitWidth, const std::string& from, void** output, const char** errorPosition);
// A new zero-terminated UTF-16 array (delete[] by the caller), or null for null or
// ill-formed input. *length receives the number of units before the terminator.
GxUtf16* gxUtf8ToUtf16(const char* text, int* length = nullptr);
int gxWcslen(const GxUtf16* text);
std::vector<GxUtf16> gxUtf16VectorFromString(const GxUtf16* text);
bool gxIsUnicodeSpace(GxUtf16 unit);
void gxUtf16TrimTrailingSpaces(std::vector<GxUtf16>& text);
// -1 when every unit equals the given one.
int gxUtf16FindLastNotChar(const std::vector<GxUtf16>& text, GxUtf16 unit);

// Decodes into a new buffer (delete[] by the caller) and returns its length; 0 and a null
// buffer on malformed input.
int base64Decode(const unsigned char* text, unsigned int length, unsigned char** output);
// Returns 0 on success, 1 on malformed input.
int base64DecodeInto(const unsigned char* text, unsigned int length, unsigned char* output,
                     unsigned int* outputLength);

// The smallest power of two at least x; 0 for 0.
uint64_t gxNextPOT(uint64_t x);

struct GxTimeValue {
    int64_t tv_sec;
    int32_t tv_usec;
};

// Fills the clock reading when time is not null; always returns 0. The clock is monotonic,
// so frame deltas never jump with the wall clock.
int gxTimeOfDay(GxTimeValue* time);
// Replaces the clock behind gxTimeOfDay (tests); an empty function restores the real one.
using GxTimeSource = std::function<GxTimeValue()>;
void gxSetTimeSource(GxTimeSource source);

}  // namespace gx
