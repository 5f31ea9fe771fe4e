// GxInteger boxes a signed 32-bit integer so that it can sit in the engine's containers.
#pragma once

#include <cstdint>

#include "engine/base/object.h"

namespace gx {

class GxInteger : public GxObject {
public:
    explicit GxInteger(int32_t value) : value_(value) {}

    static GxInteger* create(int32_t value);

    int32_t getValue() const { return value_; }

    void acceptVisitor(GxDataVisitor& visitor) override;

private:
    const int32_t value_;
};

}  // namespace gx
