/*
 * Parses the brace forms of points, sizes and rectangles, checks UTF-8 and converts it to UTF-16
 * or UTF-32, trims UTF-16 text, decodes base64, rounds up to a power of two and reads the frame
 * clock. GxPointFromString and GxSizeFromString go through gxSplitWithForm. GxRectFromString cuts
 * its text in two and hands each half to the same splitter. Both UTF-8 converters share one decode
 * loop that checks each sequence with gxIsLegalUtf8 before decoding it. gxUtfConvert and
 * gxUtf8ToUtf16 run them in strict mode over a buffer of one unit per input byte, and the clock
 * reads one replaceable time source kept in a function-local static.
 */
#include "engine/base/text_utils.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace gx {

// Only the first '{' and the first '}' count, and any text around them is ignored. "{3, 4}" gives
// "3" and " 4", leaving the blank for atof to skip. "{1,2,3}" has three parts and "{1,}" has an
// empty one, so both fail. "{{1,2}}" also fails, because its inner text still holds a '{'.
bool gxSplitWithForm(const char* text, std::vector<std::string>& pieces) {
    pieces.clear();
    if (text == nullptr || text[0] == '\0') {
        return false;
    }
    const std::string content(text);
    const size_t open = content.find('{');
    const size_t close = content.find('}');
    if (open == std::string::npos || close == std::string::npos || open > close) {
        return false;
    }
    const std::string inner = content.substr(open + 1, close - open - 1);
    if (inner.empty() || inner.find('{') != std::string::npos) {
        return false;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // Each comma closes a part and the text after the last comma is the final part, so n commas
    // always give n+1 parts.
    for (;;) {
        const size_t comma = inner.find(',', start);
        parts.push_back(inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) {
        return false;
    }
    pieces = parts;
    return true;
}

namespace {
// atof reads the longest numeric prefix and gives 0 when there is none, so "{a,b}" yields a zero
// point rather than a failure.
float parseFloat(const std::string& text) {
    return static_cast<float>(std::atof(text.c_str()));
}
}  // namespace

GxPoint GxPointFromString(const char* text) {
    std::vector<std::string> pieces;
    if (!gxSplitWithForm(text, pieces)) {
        return GxPointZero;
    }
    return GxPoint(parseFloat(pieces[0]), parseFloat(pieces[1]));
}

GxSize GxSizeFromString(const char* text) {
    std::vector<std::string> pieces;
    if (!gxSplitWithForm(text, pieces)) {
        return GxSizeZero;
    }
    return GxSize(parseFloat(pieces[0]), parseFloat(pieces[1]));
}

// The rectangle ends at the third '}'. For "{{1,2},{3,4}}", close moves from 5 to 11 to 12 and
// inner becomes "{1,2},{3,4}". The first comma after inner's first '}' (index 5) then splits it
// into "{1,2}" and "{3,4}", and gxSplitWithForm parses each half.
GxRect GxRectFromString(const char* text) {
    if (text == nullptr) {
        return GxRectZero;
    }
    const std::string content(text);
    const size_t open = content.find('{');
    size_t close = content.find('}');
    for (int i = 0; i < 2 && close != std::string::npos; ++i) {
        close = content.find('}', close + 1);
    }
    if (open == std::string::npos || close == std::string::npos || open > close) {
        return GxRectZero;
    }
    const std::string inner = content.substr(open + 1, close - open - 1);
    const size_t pointEnd = inner.find('}');
    if (pointEnd == std::string::npos) {
        return GxRectZero;
    }
    const size_t comma = inner.find(',', pointEnd);
    if (comma == std::string::npos) {
        return GxRectZero;
    }
    std::vector<std::string> point;
    std::vector<std::string> size;
    if (!gxSplitWithForm(inner.substr(0, comma).c_str(), point) ||
        !gxSplitWithForm(inner.substr(comma + 1).c_str(), size)) {
        return GxRectZero;
    }
    return GxRect(parseFloat(point[0]), parseFloat(point[1]), parseFloat(size[0]), parseFloat(size[1]));
}

namespace {

constexpr GxUtf32 kReplacementChar = 0xFFFD;
constexpr GxUtf32 kMaxBmp = 0xFFFF;
constexpr GxUtf32 kMaxUtf16 = 0x10FFFF;
constexpr GxUtf32 kSurrogateHighStart = 0xD800;
constexpr GxUtf32 kSurrogateLowStart = 0xDC00;
constexpr GxUtf32 kSurrogateLowEnd = 0xDFFF;

// Number of bytes that follow a lead byte; 4 and 5 belong to forms that are never legal.
int trailingBytes(GxUtf8 lead) {
    if (lead < 0xC0) return 0;
    if (lead < 0xE0) return 1;
    if (lead < 0xF0) return 2;
    if (lead < 0xF8) return 3;
    if (lead < 0xFC) return 4;
    return 5;
}

// Removes the lead-byte markers that summing the raw bytes of a sequence leaves behind.
constexpr GxUtf32 kOffsetsFromUtf8[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                         0x03C82080UL, 0xFA082080UL, 0x82082080UL};

// Decodes one sequence already checked with gxIsLegalUtf8.
GxUtf32 decodeSequence(const GxUtf8*& source, int extraBytes) {
    // Each byte is added whole and the sum shifted six bits, and subtracting the per-length offset
    // then strips the lead and continuation marker bits together. For 0xC3 0xA9: (0xC3 << 6) +
    // 0xA9 = 0x3169, and 0x3169 - 0x3080 = 0xE9.
    GxUtf32 ch = 0;
    for (int i = 0; i < extraBytes; ++i) {
        ch += *source++;
        ch <<= 6;
    }
    ch += *source++;
    return ch - kOffsetsFromUtf8[extraBytes];
}

}  // namespace

// Rejects lead bytes 0x80 to 0xC1 and any above 0xF4, requires every following byte to lie in
// 0x80..0xBF, and narrows the second byte for the four leads with tighter ranges. The length comes
// from the caller. Callers here pass trailingBytes(lead) + 1, so leads 0xF8 and up arrive with 5
// or 6 and fail the first test.
bool gxIsLegalUtf8(const GxUtf8* source, int length) {
    if (length < 1 || length > 4) {
        return false;
    }
    const GxUtf8 lead = source[0];
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4) {
        return false;
    }
    for (int i = 1; i < length; ++i) {
        if (source[i] < 0x80 || source[i] > 0xBF) {
            return false;
        }
    }
    if (length >= 2) {
        const GxUtf8 second = source[1];
        switch (lead) {
            case 0xE0:
                return second >= 0xA0;  // overlong
            case 0xED:
                return second <= 0x9F;  // surrogates
            case 0xF0:
                return second >= 0x90;  // overlong
            case 0xF4:
                return second <= 0x8F;  // beyond U+10FFFF
            default:
                break;
        }
    }
    return true;
}

// On failure *source is left at the first byte of the bad or truncated sequence, and gxUtfConvert
// reports that byte as the error position. On success *source equals sourceEnd.
bool gxIsLegalUtf8String(const GxUtf8** source, const GxUtf8* sourceEnd) {
    while (*source != sourceEnd) {
        const int length = trailingBytes(**source) + 1;
        if (length > sourceEnd - *source || !gxIsLegalUtf8(*source, length)) {
            return false;
        }
        *source += length;
    }
    return true;
}

namespace {

// The decode loop both UTF-8 readers share. A surrogate code point is never valid in UTF-8,
// whatever the width of the target. emit writes any other code point; it returns false to
// stop, with result set, and the source is then left at the start of that sequence.
template <typename Unit, typename Emit>
GxConversionResult convertFromUtf8(const GxUtf8** sourceStart, const GxUtf8* sourceEnd, Unit** targetStart,
                                   Unit* targetEnd, GxConversionFlags flags, Emit emit) {
    GxConversionResult result = kGxConversionOK;
    const GxUtf8* source = *sourceStart;
    Unit* target = *targetStart;
    while (source < sourceEnd) {
        const int extraBytes = trailingBytes(*source);
        // extraBytes is at least the count of bytes left only when the sequence runs past the end.
        // With one byte left and a two-byte lead, 1 >= 1, so the sequence is reported as truncated
        // and is never read.
        if (extraBytes >= sourceEnd - source) {
            result = kGxSourceExhausted;
            break;
        }
        if (!gxIsLegalUtf8(source, extraBytes + 1)) {
            result = kGxSourceIllegal;
            break;
        }
        const GxUtf8* sequenceStart = source;
        const GxUtf32 ch = decodeSequence(source, extraBytes);
        // The target check comes after decoding but rewinds source, so a caller that supplies more
        // room resumes at the same code point.
        if (target >= targetEnd) {
            source = sequenceStart;
            result = kGxTargetExhausted;
            break;
        }
        // In lenient mode a surrogate becomes one replacement unit and the conversion goes on.
        if (ch >= kSurrogateHighStart && ch <= kSurrogateLowEnd) {
            if (flags == kGxStrictConversion) {
                source = sequenceStart;
                result = kGxSourceIllegal;
                break;
            }
            *target++ = static_cast<Unit>(kReplacementChar);
        } else if (!emit(ch, target, result)) {
            source = sequenceStart;
            break;
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

}  // namespace

GxConversionResult gxConvertUtf8ToUtf16(const GxUtf8** sourceStart, const GxUtf8* sourceEnd,
                                        GxUtf16** targetStart, GxUtf16* targetEnd, GxConversionFlags flags) {
    auto emit = [&](GxUtf32 ch, GxUtf16*& target, GxConversionResult& result) {
        if (ch <= kMaxBmp) {
            *target++ = static_cast<GxUtf16>(ch);
        } else if (ch > kMaxUtf16) {
            if (flags == kGxStrictConversion) {
                result = kGxSourceIllegal;
                return false;
            }
            *target++ = static_cast<GxUtf16>(kReplacementChar);
        } else {
            // A supplementary code point needs two free units. With only one left, nothing is
            // written and the code point stays unread.
            if (target + 1 >= targetEnd) {
                result = kGxTargetExhausted;
                return false;
            }
            // U+1F600 gives offset 0xF600. The high unit is 0x3D + 0xD800 = 0xD83D and the low
            // unit is 0x200 + 0xDC00 = 0xDE00.
            const GxUtf32 offset = ch - 0x10000;
            *target++ = static_cast<GxUtf16>((offset >> 10) + kSurrogateHighStart);
            *target++ = static_cast<GxUtf16>((offset & 0x3FF) + kSurrogateLowStart);
        }
        return true;
    };
    return convertFromUtf8(sourceStart, sourceEnd, targetStart, targetEnd, flags, emit);
}

GxConversionResult gxConvertUtf8ToUtf32(const GxUtf8** sourceStart, const GxUtf8* sourceEnd,
                                        GxUtf32** targetStart, GxUtf32* targetEnd, GxConversionFlags flags) {
    auto emit = [](GxUtf32 ch, GxUtf32*& target, GxConversionResult& result) {
        if (ch > kMaxUtf16) {
            // Reported, yet the conversion goes on with a replacement in its place.
            result = kGxSourceIllegal;
            *target++ = kReplacementChar;
        } else {
            *target++ = ch;
        }
        return true;
    };
    return convertFromUtf8(sourceStart, sourceEnd, targetStart, targetEnd, flags, emit);
}

// Each case converts strictly into the caller's buffer, and *output moves past the written units
// only on success. Any width other than 1, 2 or 4 returns true and writes nothing.
bool gxUtfConvert(int unitWidth, const std::string& from, void** output, const char** errorPosition) {
    const GxUtf8* source = reinterpret_cast<const GxUtf8*>(from.data());
    const GxUtf8* sourceEnd = source + from.size();
    // UTF-8 never needs more 16- or 32-bit units than it has bytes.
    const size_t limit = from.size();
    bool ok = true;
    switch (unitWidth) {
        case 1: {
            const GxUtf8* check = source;
            ok = gxIsLegalUtf8String(&check, sourceEnd);
            if (ok) {
                // Width 1 copies the bytes unchanged once the whole string has been checked, so
                // the buffer must hold from.size() bytes.
                std::memcpy(*output, from.data(), from.size());
                *output = static_cast<char*>(*output) + from.size();
            } else {
                // check stopped at the first bad sequence, and that byte becomes the error
                // position.
                source = check;
            }
            break;
        }
        case 2: {
            GxUtf16* target = static_cast<GxUtf16*>(*output);
            ok = gxConvertUtf8ToUtf16(&source, sourceEnd, &target, target + limit, kGxStrictConversion) ==
                 kGxConversionOK;
            if (ok) {
                *output = target;
            }
            break;
        }
        case 4: {
            GxUtf32* target = static_cast<GxUtf32*>(*output);
            ok = gxConvertUtf8ToUtf32(&source, sourceEnd, &target, target + limit, kGxStrictConversion) ==
                 kGxConversionOK;
            if (ok) {
                *output = target;
            }
            break;
        }
        default:
            return true;
    }
    if (!ok && errorPosition != nullptr) {
        *errorPosition = reinterpret_cast<const char*>(source);
    }
    return ok;
}

// from stops at the first NUL of text. Each UTF-8 byte yields at most one UTF-16 unit, so
// from.size() + 1 units always suffice. The array is value-initialised, so the unit after the last
// written one is already the zero terminator. Empty text gives a single zero unit and *length 0.
GxUtf16* gxUtf8ToUtf16(const char* text, int* length) {
    if (text == nullptr) {
        return nullptr;
    }
    const std::string from(text);
    GxUtf16* units = new (std::nothrow) GxUtf16[from.size() + 1]();
    if (units == nullptr) {
        return nullptr;
    }
    void* end = units;
    if (!from.empty()) {
        const char* errorPosition = nullptr;
        if (!gxUtfConvert(2, from, &end, &errorPosition)) {
            delete[] units;
            return nullptr;
        }
    }
    if (length != nullptr) {
        *length = static_cast<int>(static_cast<GxUtf16*>(end) - units);
    }
    return units;
}

// Counts units up to the first zero, so text must be non-null and zero-terminated.
int gxWcslen(const GxUtf16* text) {
    int length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

std::vector<GxUtf16> gxUtf16VectorFromString(const GxUtf16* text) {
    return std::vector<GxUtf16>(text, text + gxWcslen(text));
}

// Tests one UTF-16 unit against the Unicode white-space code points. All of them lie in the BMP,
// so a surrogate unit never matches.
bool gxIsUnicodeSpace(GxUtf16 unit) {
    return (unit >= 0x0009 && unit <= 0x000D) || unit == 0x0020 || unit == 0x0085 || unit == 0x00A0 ||
           unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 ||
           unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

void gxUtf16TrimTrailingSpaces(std::vector<GxUtf16>& text) {
    while (!text.empty() && gxIsUnicodeSpace(text.back())) {
        text.pop_back();
    }
}

// Scans from the end and returns the index of the last unit that differs. An empty vector also
// gives -1.
int gxUtf16FindLastNotChar(const std::vector<GxUtf16>& text, GxUtf16 unit) {
    for (int i = static_cast<int>(text.size()) - 1; i >= 0; --i) {
        if (text[static_cast<size_t>(i)] != unit) {
            return i;
        }
    }
    return -1;
}

namespace {

// The standard alphabet. strchr also finds the terminating NUL, so a NUL byte in the input
// counts as a character of value 64.
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

// Adds six bits per alphabet character and writes three bytes after every fourth one. Characters
// outside the alphabet, such as line breaks, are skipped, and the first '=' ends the input. Values
// 19, 22, 4 followed by '=' leave bits = ((19 << 6 | 22) << 6 | 4) << 6 with pending 3, which
// gives the bytes 77 and 97. Without '=', one to three leftover characters are dropped.
int base64DecodeInto(const unsigned char* text, unsigned int length, unsigned char* output,
                     unsigned int* outputLength) {
    unsigned int bits = 0;
    int pending = 0;
    unsigned int written = 0;
    bool sawPadding = false;
    for (unsigned int i = 0; i < length; ++i) {
        const unsigned char c = text[i];
        if (c == '=') {
            sawPadding = true;
            break;
        }
        const char* found = std::strchr(kBase64Alphabet, c);
        if (found == nullptr) {
            continue;
        }
        bits += static_cast<unsigned int>(found - kBase64Alphabet);
        if (++pending == 4) {
            output[written++] = static_cast<unsigned char>(bits >> 16);
            output[written++] = static_cast<unsigned char>(bits >> 8);
            output[written++] = static_cast<unsigned char>(bits);
            bits = 0;
            pending = 0;
        } else {
            bits <<= 6;
        }
    }
    if (sawPadding) {
        // With pending 2 the twelve bits sit shifted once more, so bits >> 10 is the one whole
        // byte. A single leftover character carries only six bits, which is why it is rejected.
        switch (pending) {
            case 1:
                return 1;
            case 2:
                output[written++] = static_cast<unsigned char>(bits >> 10);
                break;
            case 3:
                output[written++] = static_cast<unsigned char>(bits >> 16);
                output[written++] = static_cast<unsigned char>(bits >> 8);
                break;
            default:
                break;
        }
    }
    *outputLength = written;
    return 0;
}

// Four input characters decode to at most three bytes, so length * 3 / 4 + 1 bounds the output; 8
// characters get a 7-byte buffer. Input that is valid but decodes to nothing also returns 0, yet
// leaves a non-null buffer that the caller owns.
int base64Decode(const unsigned char* text, unsigned int length, unsigned char** output) {
    // Computed in integers: a float product undercounts for long inputs.
    const size_t size = static_cast<size_t>(length) * 3 / 4 + 1;
    *output = new (std::nothrow) unsigned char[size];
    if (*output == nullptr) {
        return 0;
    }
    unsigned int decoded = 0;
    if (base64DecodeInto(text, length, *output, &decoded) != 0) {
        delete[] * output;
        *output = nullptr;
        return 0;
    }
    return static_cast<int>(decoded);
}

// Subtracting one first keeps an exact power unchanged, and the shifts copy the highest set bit
// into every lower bit. So 5 becomes 4 (0b100), then 0b111, then 8, while 8 becomes 7 and then 8
// again. For 0 the subtraction wraps to all ones and the final addition wraps back to 0. Any x
// above 2^63 wraps to 0 the same way.
uint64_t gxNextPOT(uint64_t x) {
    x = x - 1;
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    x |= x >> 32;
    return x + 1;
}

namespace {
// Created on first use and shared by gxTimeOfDay and gxSetTimeSource. An empty function tests
// false, which selects the steady clock.
GxTimeSource& timeSource() {
    static GxTimeSource source;
    return source;
}
}  // namespace

int gxTimeOfDay(GxTimeValue* time) {
    if (time == nullptr) {
        return 0;
    }
    if (timeSource()) {
        *time = timeSource()();
        return 0;
    }
    // The steady clock's epoch is unspecified, so its seconds and microseconds mean something only
    // as differences between two readings.
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
    time->tv_sec = static_cast<int64_t>(micros / 1000000);
    time->tv_usec = static_cast<int32_t>(micros % 1000000);
    return 0;
}

void gxSetTimeSource(GxTimeSource source) {
    timeSource() = std::move(source);
}

}  // namespace gx
