/*
 * Double dispatch that sends this boxed float to the visitor's GxFloat overload.
 */
#include "engine/base/float.h"

#include "engine/base/data_visitor.h"

namespace gx {

void GxFloat::acceptVisitor(GxDataVisitor& visitor) {
    visitor.visit(this);
}

}  // namespace gx
