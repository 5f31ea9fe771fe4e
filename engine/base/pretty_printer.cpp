/*
 * GxPrettyPrinter builds text by appending to result_ as it is visited. Scalars are formatted in
 * place. Each container writes an opening tag at the current indent, then renders every element
 * with a fresh printer one level deeper and appends that text, then closes at the original indent.
 * setIndentLevel keeps the level and its tab string in step, so each container raises it and
 * restores it around its elements. For example, an array holding the integer 5 at level 0 gives
 * "\n<array>\n\t00: 5\n</array>".
 */
#include "engine/base/pretty_printer.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/array.h"
#include "engine/base/bool.h"
#include "engine/base/dictionary.h"
#include "engine/base/double.h"
#include "engine/base/float.h"
#include "engine/base/integer.h"
#include "engine/base/set.h"
#include "engine/base/string.h"

namespace gx {

namespace {

// Sized by the formatter itself, so long keys and deep indentation are never cut.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list measure;
    va_copy(measure, args);
    // A null buffer only measures: the result excludes the terminator, for example 2 for "%02u"
    // with 7. The copied va_list is needed because measuring consumes it.
    int length = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    std::string text;
    // A negative result (an encoding error) or nothing to print yields an empty string.
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        // Passing size + 1 lets vsnprintf write the terminator into the slot std::string keeps
        // after its characters.
        std::vsnprintf(&text[0], text.size() + 1, fmt, args);
    }
    va_end(args);
    return text;
}

}  // namespace

GxPrettyPrinter::GxPrettyPrinter(int indentLevel) {
    setIndentLevel(indentLevel);
}

void GxPrettyPrinter::setIndentLevel(int indentLevel) {
    indentLevel_ = indentLevel;
    // Negative levels give no tabs; level 2 gives two tabs.
    indentStr_.assign(indentLevel > 0 ? static_cast<size_t>(indentLevel) : 0, '\t');
}

void GxPrettyPrinter::clear() {
    result_.clear();
}

std::string GxPrettyPrinter::getResult() {
    return result_;
}

void GxPrettyPrinter::visitObject(const GxObject* object) {
    result_ += format("%p", static_cast<const void*>(object));
}

void GxPrettyPrinter::visit(const GxBool* value) {
    result_ += value->getValue() ? "true" : "false";
}

void GxPrettyPrinter::visit(const GxInteger* value) {
    result_ += format("%d", value->getValue());
}

void GxPrettyPrinter::visit(const GxFloat* value) {
    result_ += format("%f", static_cast<double>(value->getValue()));
}

void GxPrettyPrinter::visit(const GxDouble* value) {
    result_ += format("%lf", value->getValue());
}

void GxPrettyPrinter::visit(const GxString* value) {
    result_ += value->getString();
}

std::string GxPrettyPrinter::render(GxObject* element) const {
    // Nested containers begin their own output with a newline, so a container element starts on
    // the line after its "NN: " or "key: " prefix.
    GxPrettyPrinter printer(indentLevel_);
    element->acceptVisitor(printer);
    return printer.getResult();
}

void GxPrettyPrinter::visit(const GxArray* value) {
    const int level = indentLevel_;
    result_ += "\n" + indentStr_ + "<array>\n";
    // The tags stay at the outer level while the element lines sit one level deeper.
    setIndentLevel(level + 1);
    const gxArray* data = value->data;
    for (uint32_t i = 0; i < data->num; ++i) {
        GxObject* element = data->arr[i];
        if (element == nullptr) {
            // The walk ends at the first null slot, even if num counts further slots.
            break;
        }
        if (i > 0) {
            result_ += "\n";
        }
        // The index is zero-padded to two digits: 3 prints "03", 123 prints "123".
        result_ += format("%s%02u: ", indentStr_.c_str(), i);
        result_ += render(element);
    }
    setIndentLevel(level);
    result_ += "\n" + indentStr_ + "</array>";
}

void GxPrettyPrinter::visit(const GxDictionary* value) {
    const int level = indentLevel_;
    result_ += "\n" + indentStr_ + "<dict>\n";
    setIndentLevel(level + 1);
    bool first = true;
    // Keys print in the order of the dictionary's element chain.
    for (GxDictElement* element = value->elements; element != nullptr; element = element->next()) {
        if (!first) {
            result_ += "\n";
        }
        first = false;
        result_ += indentStr_ + element->strKey + ": ";
        result_ += render(element->object);
    }
    setIndentLevel(level);
    result_ += "\n" + indentStr_ + "</dict>";
}

void GxPrettyPrinter::visit(const GxSet* value) {
    const int level = indentLevel_;
    result_ += "\n" + indentStr_ + "<set>\n";
    setIndentLevel(level + 1);
    bool first = true;
    // Members print in the set's address order.
    for (GxObject* element : *value) {
        if (!first) {
            result_ += "\n";
        }
        first = false;
        result_ += indentStr_;
        result_ += render(element);
    }
    setIndentLevel(level);
    result_ += "\n" + indentStr_ + "</set>\n";
}

}  // namespace gx
