// GxFloat boxes a 32-bit float (no engine code creates one; the data visitor knows the kind) so that it can
// sit in the engine's containers.
#pragma once

#include <cstdint>

#include "engine/base/object.h"

namespace gx {

class GxFloat : public GxObject {
public:
    explicit GxFloat(float value) : value_(value) {}

    float getValue() const { return value_; }

    void acceptVisitor(GxDataVisitor& visitor) override;

private:
    const float value_;
};

}  // namespace gx
