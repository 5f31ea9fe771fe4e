/*
 * Tests the text helpers: brace parsing of points, sizes and rectangles; strict UTF-8 conversion
 * to UTF-16 and UTF-32 with exact stop positions; UTF-16 trimming and searching; Unicode space
 * classes; base64 decoding; next power of two; and the replaceable time-of-day source. The
 * converters report failure either by returning null or through a result code together with source
 * and target pointers left at the point where they stopped.
 */
#include "engine/base/text_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace gx {
namespace {

TEST(GxTextUtils, BraceFormsOfPointsAndSizes) {
    const GxPoint p = GxPointFromString("{3.5,-2}");
    EXPECT_EQ(p.x, 3.5f);
    EXPECT_EQ(p.y, -2.0f);
    // Any wrong count of parts, an empty part, extra or missing braces, or a missing comma gives
    // the zero point.
    for (const char* bad : {"{1,2,3}", "{,2}", "{1,}", "{{1,2}}", "1,2", "}1,2{", "{}", "", "{1 2}"}) {
        EXPECT_TRUE(GxPointFromString(bad).equals(GxPointZero)) << bad;
    }
    EXPECT_TRUE(GxPointFromString(nullptr).equals(GxPointZero));

    // Spaces around the numbers and the comma are accepted.
    const GxSize s = GxSizeFromString("{ 10 , 20 }");
    EXPECT_EQ(s.width, 10.0f);
    EXPECT_EQ(s.height, 20.0f);

    std::vector<std::string> pieces{"stale"};
    // The output vector is cleared even when splitting fails, so the stale entry is gone.
    EXPECT_FALSE(gxSplitWithForm("{1,2,3}", pieces));
    EXPECT_TRUE(pieces.empty());
    EXPECT_TRUE(gxSplitWithForm("{a,b}", pieces));
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));
}

TEST(GxTextUtils, BraceFormOfRectangles) {
    // A rectangle is a brace pair holding a point form and a size form.
    const GxRect r = GxRectFromString("{{0,0},{64,32}}");
    EXPECT_TRUE(r.equals(GxRect(0, 0, 64, 32)));
    // Negative sizes are kept as given, not normalised.
    EXPECT_TRUE(GxRectFromString("{{-1.5, 2},{-3,4}}").equals(GxRect(-1.5f, 2, -3, 4)));
    for (const char* bad :
         {"{{0,0},{64,32}", "{{0,0}{64,32}}", "{{0},{64,32}}", "{{0,0},{64}}", "{0,0,64,32}"}) {
        EXPECT_TRUE(GxRectFromString(bad).equals(GxRectZero)) << bad;
    }
    EXPECT_TRUE(GxRectFromString(nullptr).equals(GxRectZero));
}

TEST(GxTextUtils, Utf8ToUtf16) {
    int length = -1;
    // The length counts UTF-16 units without the terminator, the buffer is NUL-terminated, and the
    // caller frees it with delete[].
    GxUtf16* plain = gxUtf8ToUtf16("a\xC3\xA9\xE2\x82\xAC", &length);  // a, e acute, euro sign
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(plain[0], 'a');
    EXPECT_EQ(plain[1], 0xE9);
    EXPECT_EQ(plain[2], 0x20AC);
    EXPECT_EQ(plain[3], 0);
    delete[] plain;

    // A code point above U+FFFF takes two units, a surrogate pair, so the length is 2.
    GxUtf16* astral = gxUtf8ToUtf16("\xF0\x9F\x98\x80", &length);  // U+1F600
    ASSERT_NE(astral, nullptr);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(astral[0], 0xD83D);
    EXPECT_EQ(astral[1], 0xDE00);
    delete[] astral;

    // Empty input gives a non-null buffer of length 0, unlike null input.
    GxUtf16* empty = gxUtf8ToUtf16("", &length);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(length, 0);
    delete[] empty;

    EXPECT_EQ(gxUtf8ToUtf16(nullptr, &length), nullptr);
}

TEST(GxTextUtils, IllFormedUtf8IsRefused) {
    // Lone continuation, overlong forms, surrogates, beyond U+10FFFF, truncated sequence.
    for (const char* bad : {"a\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "\xF5\x80\x80\x80", "\xE2\x82", "\xED\x41\x80"}) {
        // Any ill-formed sequence anywhere rejects the whole string with null, not a partial
        // result.
        EXPECT_EQ(gxUtf8ToUtf16(bad), nullptr) << bad;
    }
}

// The first argument picks the target unit width: 2 for UTF-16, 1 for bytes, 4 for UTF-32.
TEST(GxTextUtils, UtfConvertReportsWhereItStopped) {
    const std::string text =
        "ab\xFF"
        "cd";
    GxUtf16 buffer[8] = {};
    void* out = buffer;
    const char* error = nullptr;
    EXPECT_FALSE(gxUtfConvert(2, text, &out, &error));
    // On failure the output pointer is not advanced, and the error pointer marks the bad byte at
    // offset 2.
    EXPECT_EQ(out, static_cast<void*>(buffer));
    EXPECT_EQ(error, text.data() + 2);

    char bytes[8] = {};
    out = bytes;
    EXPECT_TRUE(gxUtfConvert(1, "h\xC3\xA9", &out, &error));
    // 'h' plus a two-byte sequence: the pointer moves 3 bytes.
    EXPECT_EQ(static_cast<char*>(out) - bytes, 3);

    GxUtf32 wide[4] = {};
    out = wide;
    EXPECT_TRUE(gxUtfConvert(4, "\xF0\x9F\x98\x80z", &out, &error));
    // One code point and 'z' give 2 UTF-32 units.
    EXPECT_EQ(static_cast<GxUtf32*>(out) - wide, 2);
    EXPECT_EQ(wide[0], 0x1F600u);

    EXPECT_TRUE(gxUtfConvert(3, "anything", &out, &error));
}

TEST(GxTextUtils, ConversionStopsAtTheStartOfASequenceThatDoesNotFit) {
    const GxUtf8 astral[] = {'a', 0xF0, 0x9F, 0x98, 0x80};
    GxUtf16 out[2] = {};
    const GxUtf8* source = astral;
    GxUtf16* target = out;
    // A surrogate pair needs two units; only one is left after the 'a'.
    EXPECT_EQ(gxConvertUtf8ToUtf16(&source, astral + 5, &target, out + 2, kGxStrictConversion),
              kGxTargetExhausted);
    EXPECT_EQ(source, astral + 1);
    EXPECT_EQ(target, out + 1);

    source = astral + 1;
    target = out;
    // With one byte of the four-byte sequence cut off, even lenient mode reports source exhausted
    // and consumes nothing.
    EXPECT_EQ(gxConvertUtf8ToUtf16(&source, astral + 4, &target, out + 2, kGxLenientConversion),
              kGxSourceExhausted);
    EXPECT_EQ(source, astral + 1);

    GxUtf32 wide[1];
    GxUtf32* wideTarget = wide;
    source = astral;
    EXPECT_EQ(gxConvertUtf8ToUtf32(&source, astral + 5, &wideTarget, wide + 1, kGxStrictConversion),
              kGxTargetExhausted);
    EXPECT_EQ(source, astral + 1);
    // 'a' filled the only slot, and the astral sequence was left unread.
    EXPECT_EQ(wide[0], static_cast<GxUtf32>('a'));
}

TEST(GxTextUtils, Utf16Helpers) {
    const GxUtf16 text[] = {'a', 'b', ' ', 0xA0, 0};
    // Counts units up to the terminator: 4.
    EXPECT_EQ(gxWcslen(text), 4);
    std::vector<GxUtf16> units = gxUtf16VectorFromString(text);
    // Trailing spaces, including 0xA0, are removed. A second trim and a trim of an empty vector
    // change nothing.
    gxUtf16TrimTrailingSpaces(units);
    EXPECT_EQ(units, (std::vector<GxUtf16>{'a', 'b'}));
    gxUtf16TrimTrailingSpaces(units);
    EXPECT_EQ(units.size(), 2u);
    std::vector<GxUtf16> blanks{' ', 0x3000};
    gxUtf16TrimTrailingSpaces(blanks);
    EXPECT_TRUE(blanks.empty());
    gxUtf16TrimTrailingSpaces(blanks);

    // Returns the index of the last unit that differs from the given one, or -1 when none does,
    // including for an empty vector.
    EXPECT_EQ(gxUtf16FindLastNotChar({'x', 'y', 'y'}, 'y'), 0);
    EXPECT_EQ(gxUtf16FindLastNotChar({'y', 'y'}, 'y'), -1);
    EXPECT_EQ(gxUtf16FindLastNotChar({}, 'y'), -1);

    for (GxUtf16 space :
         {0x09, 0x0D, 0x20, 0x85, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000}) {
        EXPECT_TRUE(gxIsUnicodeSpace(space)) << space;
    }
    for (GxUtf16 other : {0x08, 0x0E, 0x61, 0x200B, 0xFEFF}) {
        EXPECT_FALSE(gxIsUnicodeSpace(other)) << other;
    }
}

std::string decode(const char* text) {
    unsigned char* out = nullptr;
    const int length = base64Decode(reinterpret_cast<const unsigned char*>(text),
                                    static_cast<unsigned>(std::strlen(text)), &out);
    // Null output marks a decode error, which is kept apart from an empty result.
    if (out == nullptr) return "<error>";
    std::string result(reinterpret_cast<char*>(out), static_cast<size_t>(length));
    delete[] out;
    return result;
}

TEST(GxTextUtils, Base64) {
    EXPECT_EQ(decode("TWFu"), "Man");
    EXPECT_EQ(decode("TWE="), "Ma");
    EXPECT_EQ(decode("TQ=="), "M");
    // A lone character with padding cannot form a byte, so decoding fails.
    EXPECT_EQ(decode("T="), "<error>");
    EXPECT_EQ(decode("TW\nFu TWFu"), "ManMan");  // characters outside the alphabet are skipped
    EXPECT_EQ(decode("TWFuTQ"), "Man");          // a partial group without padding is dropped
    // Empty input decodes to an empty string, not an error.
    EXPECT_EQ(decode(""), "");
}

TEST(GxTextUtils, NextPowerOfTwo) {
    // Zero maps to zero, exact powers map to themselves, and values past 32 bits do not overflow.
    const uint64_t cases[][2] = {{0, 0},
                                 {1, 1},
                                 {2, 2},
                                 {3, 4},
                                 {1000, 1024},
                                 {1024, 1024},
                                 {1025, 2048},
                                 {(1ull << 32) - 1, 1ull << 32},
                                 {1ull << 32, 1ull << 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(gxNextPOT(c[0]), c[1]) << c[0];
    }
}

TEST(GxTextUtils, TimeSourceCanBeReplaced) {
    GxTimeValue first{}, second{};
    EXPECT_EQ(gxTimeOfDay(&first), 0);
    EXPECT_EQ(gxTimeOfDay(&second), 0);
    // Consecutive readings do not go backwards when both are taken as microseconds.
    EXPECT_GE(second.tv_sec * 1000000 + second.tv_usec, first.tv_sec * 1000000 + first.tv_usec);
    EXPECT_LT(first.tv_usec, 1000000);
    // A null output is accepted and still returns 0.
    EXPECT_EQ(gxTimeOfDay(nullptr), 0);

    int64_t micros = 5'000'000;
    // Each call to the replacement returns its current value and then advances 16,667 µs, so the
    // first reading is 5 s 0 µs and the second is 5 s 16,667 µs.
    gxSetTimeSource([&micros] {
        GxTimeValue now{micros / 1000000, static_cast<int32_t>(micros % 1000000)};
        micros += 16'667;
        return now;
    });
    gxTimeOfDay(&first);
    gxTimeOfDay(&second);
    EXPECT_EQ(first.tv_sec, 5);
    EXPECT_EQ(first.tv_usec, 0);
    EXPECT_EQ(second.tv_usec, 16'667);

    gxSetTimeSource(nullptr);
    gxTimeOfDay(&first);
    // A third call to the replacement would give 5,000,000 + 2 × 16,667 = 5,033,334 µs. A
    // different value shows that passing null restored the default clock.
    EXPECT_NE(first.tv_usec + first.tv_sec * 1000000, 5'033'334);
}

}  // namespace
}  // namespace gx
