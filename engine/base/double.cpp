/*
 * Creates autoreleased GxDouble boxes and routes visitors to the GxDouble overload of visit.
 */
#include "engine/base/double.h"

#include "engine/base/data_visitor.h"

namespace gx {

GxDouble* GxDouble::create(double value) {
    GxDouble* boxed = new GxDouble(value);
    boxed->autorelease();
    return boxed;
}

void GxDouble::acceptVisitor(GxDataVisitor& visitor) {
    visitor.visit(this);
}

}  // namespace gx
