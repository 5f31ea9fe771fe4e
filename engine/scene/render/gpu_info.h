// The GPU's strings and limits as the current GL context reports them, for the configuration.
#pragma once

#include "engine/base/configuration.h"

namespace gx {

// Without a current context every string reads as "" and every limit as 0. The strings are
// GL's own and live as long as the context. Leaves no GL error behind.
GxGPUInfo gxReadGPUInfo();

}  // namespace gx
