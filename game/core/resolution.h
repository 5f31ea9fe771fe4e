// The two graphics sets. Launch reads the Medium height (768 pixels) as the threshold between
// them and each record's scale as the content scale factor of its set.
#pragma once

#include "engine/base/geometry.h"

struct Resolution {
    gx::GxSize size;
    char directory[100];
    float scale;
};

inline constexpr Resolution kResolutionMedium = {{1024.0f, 768.0f}, "Medium", 1.0f};
inline constexpr Resolution kResolutionLarge = {{2048.0f, 1536.0f}, "Large", 2.0f};
