/*
 * Wraps a signed 32-bit integer in an autoreleased object that data visitors handle through their
 * own overload.
 */
#include "engine/base/integer.h"

#include "engine/base/data_visitor.h"

namespace gx {

GxInteger* GxInteger::create(int32_t value) {
    GxInteger* boxed = new GxInteger(value);
    boxed->autorelease();
    return boxed;
}

void GxInteger::acceptVisitor(GxDataVisitor& visitor) {
    visitor.visit(this);
}

}  // namespace gx
