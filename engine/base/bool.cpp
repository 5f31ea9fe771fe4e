/*
 * Creates autoreleased GxBool boxes and routes visitors to the GxBool overload of visit.
 */
#include "engine/base/bool.h"

#include "engine/base/data_visitor.h"

namespace gx {

GxBool* GxBool::create(bool value) {
    GxBool* boxed = new GxBool(value);
    boxed->autorelease();
    return boxed;
}

void GxBool::acceptVisitor(GxDataVisitor& visitor) {
    visitor.visit(this);
}

}  // namespace gx
