// GxBool boxes a flag so that it can sit in the engine's containers.
#pragma once

#include <cstdint>

#include "engine/base/object.h"

namespace gx {

class GxBool : public GxObject {
public:
    explicit GxBool(bool value) : value_(value) {}

    static GxBool* create(bool value);

    bool getValue() const { return value_; }

    void acceptVisitor(GxDataVisitor& visitor) override;

private:
    const bool value_;
};

}  // namespace gx
