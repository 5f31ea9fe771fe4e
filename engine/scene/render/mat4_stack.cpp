// Growable matrix stack.
#include "engine/scene/render/mat4_stack.h"

#include <cstdlib>
#include <cstring>

namespace gx {

namespace {
constexpr int32_t kInitialCapacity = 30;
constexpr int32_t kGrowth = 50;
}  // namespace

void mxMat4StackInitialize(mxMat4Stack* stack) {
    stack->stack = static_cast<mxMat4*>(std::malloc(sizeof(mxMat4) * kInitialCapacity));
    stack->capacity = kInitialCapacity;
    stack->itemCount = 0;
    stack->top = nullptr;
}

void mxMat4StackPush(mxMat4Stack* stack, const mxMat4* m) {
    // m may point into the array that growth frees, so it is copied before growing.
    stack->stack[stack->itemCount] = *m;
    // top points into the array, so it must be reset whenever the array moves.
    stack->top = &stack->stack[stack->itemCount];
    stack->itemCount++;
    // Growth happens right after a slot is filled, when itemCount reaches capacity: with capacity
    // 30, the 30th push grows the array to 80.
    if (stack->itemCount >= stack->capacity) {
        const int32_t oldCapacity = stack->capacity;
        stack->capacity += kGrowth;
        auto* grown = static_cast<mxMat4*>(std::malloc(sizeof(mxMat4) * stack->capacity));
        // Copies every old slot, all of which are filled at this point.
        std::memcpy(grown, stack->stack, sizeof(mxMat4) * oldCapacity);
        std::free(stack->stack);
        stack->stack = grown;
        stack->top = &stack->stack[stack->itemCount - 1];
    }
}

void mxMat4StackPop(mxMat4Stack* stack) {
    if (stack->itemCount <= 0) return;
    stack->itemCount--;
    // After a pop to empty, top is null rather than pointing at slot 0.
    stack->top = stack->itemCount > 0 ? &stack->stack[stack->itemCount - 1] : nullptr;
}

void mxMat4StackRelease(mxMat4Stack* stack) {
    // Zeroes every field, so the stack must be initialized again before another push.
    std::free(stack->stack);
    stack->stack = nullptr;
    stack->top = nullptr;
    stack->capacity = 0;
    stack->itemCount = 0;
}

}  // namespace gx
