// GxDouble boxes a 64-bit float so that it can sit in the engine's containers.
#pragma once

#include <cstdint>

#include "engine/base/object.h"

namespace gx {

class GxDouble : public GxObject {
public:
    explicit GxDouble(double value) : value_(value) {}

    static GxDouble* create(double value);

    double getValue() const { return value_; }

    void acceptVisitor(GxDataVisitor& visitor) override;

private:
    const double value_;
};

}  // namespace gx
