/*
 * GxString wraps a std::string. Its factories return autoreleased objects, while copyWithZone
 * returns one the caller owns. Numeric reads use atoi and atof, so empty text and non-numeric text
 * both give 0. Two strings are equal when their text matches.
 */
#include "engine/base/string.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/base/data_visitor.h"
#include "engine/base/files/file_utils.h"

namespace gx {

// A null pointer gives an empty string.
GxString::GxString(const char* text) : text_(text != nullptr ? text : "") {}

GxString::GxString(const std::string& text) : text_(text) {}

GxString* GxString::create(const std::string& text) {
    GxString* string = new GxString(text);
    string->autorelease();
    return string;
}

GxString* GxString::createWithFormat(const char* format, ...) {
    GxString* string = new GxString();
    string->autorelease();
    va_list args;
    va_start(args, format);
    string->initWithFormatAndValist(format, args);
    va_end(args);
    return string;
}

bool GxString::initWithFormatAndValist(const char* format, va_list args) {
    // Measured first, so the common short name costs no 100 KB buffer; the cut at
    // kGxMaxFormattedLength stays.
    va_list measure;
    va_copy(measure, args);
    // needed excludes the terminator: for 12 characters the buffer holds 13 and vsnprintf writes
    // 12 plus the NUL, or fewer when the length cap cuts it.
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // An encoding error leaves the string empty and still reports success.
    if (needed < 0) {
        text_.clear();
        return true;
    }
    const size_t kept = std::min(static_cast<size_t>(needed), kGxMaxFormattedLength);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kept + 1]);
    if (!buffer) {
        // When allocation fails, false is returned and the old text is kept.
        return false;
    }
    std::vsnprintf(buffer.get(), kept + 1, format, args);
    text_.assign(buffer.get());
    return true;
}

GxString* GxString::createWithData(const unsigned char* bytes, size_t length) {
    if (bytes == nullptr) {
        return nullptr;
    }
    // The text stops at the first NUL, as it would when read as a C string.
    const void* nul = std::memchr(bytes, '\0', length);
    // Example: the bytes "ab\0cd" with length 5 give the text "ab".
    size_t textLength =
        nul != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - bytes) : length;
    return create(std::string(reinterpret_cast<const char*>(bytes), textLength));
}

GxString* GxString::createWithContentsOfFile(const char* path) {
    unsigned long size = 0;
    // When getFileData yields null, createWithData returns null.
    std::unique_ptr<unsigned char[]> data(GxFileUtils::sharedFileUtils()->getFileData(path, "rb", &size));
    return createWithData(data.get(), size);
}

int GxString::intValue() const {
    // atoi reads a leading number: "12abc" gives 12 and "abc" gives 0.
    return text_.empty() ? 0 : std::atoi(text_.c_str());
}

float GxString::floatValue() const {
    return text_.empty() ? 0.0f : static_cast<float>(std::atof(text_.c_str()));
}

double GxString::doubleValue() const {
    return text_.empty() ? 0.0 : std::atof(text_.c_str());
}

bool GxString::boolValue() const {
    // Only "", "0" and "false" are false; "False" and "no" are true.
    return !(text_.empty() || text_ == "0" || text_ == "false");
}

int GxString::compare(const char* other) const {
    // other must not be null.
    return std::strcmp(text_.c_str(), other);
}

bool GxString::isEqual(const GxObject* object) {
    // A non-string object compares unequal.
    const GxString* other = dynamic_cast<const GxString*>(object);
    return other != nullptr && other->text_ == text_;
}

GxObject* GxString::copyWithZone(GxZone*) {
    return new GxString(text_.c_str());
}

void GxString::acceptVisitor(GxDataVisitor& visitor) {
    visitor.visit(this);
}

}  // namespace gx
