// GxString: the engine's reference-counted byte string, the value and key type of the
// containers read from property lists and the way resource names are built.
#pragma once

#include <cstdarg>
#include <string>

#include "engine/base/object.h"

namespace gx {

class GxString : public GxObject {
public:
    GxString() = default;
    explicit GxString(const char* text);
    explicit GxString(const std::string& text);

    static GxString* create(const std::string& text);
    // Always returns a string; it is empty when formatting failed. Results are cut to
    // kGxMaxFormattedLength bytes.
    static GxString* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The text ends at the first NUL byte of the data; null for null data.
    static GxString* createWithData(const unsigned char* bytes, size_t length);
    // Null when the file cannot be read.
    static GxString* createWithContentsOfFile(const char* path);

    bool initWithFormatAndValist(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    const char* getCString() const { return text_.c_str(); }
    const std::string& getString() const { return text_; }
    uint32_t length() const { return static_cast<uint32_t>(text_.length()); }

    // Numeric readings never fail: whatever prefix is a number counts, otherwise 0.
    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False only for "", "0" and "false".
    bool boolValue() const;
    int compare(const char* other) const;

    bool isEqual(const GxObject* object) override;
    GxObject* copyWithZone(GxZone* zone) override;
    void acceptVisitor(GxDataVisitor& visitor) override;

    static constexpr size_t kGxMaxFormattedLength = 100 * 1024 - 1;

private:
    std::string text_;
};

}  // namespace gx
