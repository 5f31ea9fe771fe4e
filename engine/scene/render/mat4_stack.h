// A growable stack of 4x4 matrices, the storage behind the GL matrix layer. After any push
// there is at least one free slot, so pushing never writes past the array.
#pragma once

#include <cstdint>

#include "engine/scene/render/mat4.h"

namespace gx {

struct mxMat4Stack {
    int32_t capacity = 0;
    int32_t itemCount = 0;
    // The top matrix inside stack, or null when empty.
    mxMat4* top = nullptr;
    mxMat4* stack = nullptr;
};

// Room for 30 matrices, none held.
void mxMat4StackInitialize(mxMat4Stack* stack);
// Copies m on top; grows by 50 matrices once the last free slot is taken.
void mxMat4StackPush(mxMat4Stack* stack, const mxMat4* m);
// Drops the top matrix; an empty stack stays empty.
void mxMat4StackPop(mxMat4Stack* stack);
void mxMat4StackRelease(mxMat4Stack* stack);

}  // namespace gx
