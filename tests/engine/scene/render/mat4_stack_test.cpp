/*
 * Checks the growable mxMat4 stack. Initialising gives capacity 30 and a null top; each push
 * copies a matrix and points top at it. Pop steps top back and does nothing on an empty stack, and
 * release frees the array. The stack grows by 50 on the push that fills the last slot, and pushing
 * top itself must keep its value while the array moves.
 */
#include "engine/scene/render/mat4_stack.h"

#include <gtest/gtest.h>

namespace gx {
namespace {

// An identity matrix with element 0 set to s, so each pushed matrix can be recognised by mat[0].
mxMat4 scaled(float s) {
    mxMat4 m;
    mxMat4Identity(&m);
    m.mat[0] = s;
    return m;
}

TEST(Mat4Stack, PushPopKeepTopOnTheLastMatrix) {
    mxMat4Stack stack;
    mxMat4StackInitialize(&stack);
    EXPECT_EQ(stack.capacity, 30);
    EXPECT_EQ(stack.itemCount, 0);
    EXPECT_EQ(stack.top, nullptr);

    const mxMat4 a = scaled(2), b = scaled(3);
    mxMat4StackPush(&stack, &a);
    mxMat4StackPush(&stack, &b);
    EXPECT_EQ(stack.itemCount, 2);
    EXPECT_EQ(stack.top->mat[0], 3.0f);
    mxMat4StackPop(&stack);
    EXPECT_EQ(stack.itemCount, 1);
    EXPECT_EQ(stack.top->mat[0], 2.0f);
    mxMat4StackPop(&stack);
    EXPECT_EQ(stack.itemCount, 0);
    EXPECT_EQ(stack.top, nullptr);
    mxMat4StackPop(&stack);  // an empty stack stays empty
    EXPECT_EQ(stack.itemCount, 0);

    mxMat4StackRelease(&stack);
    EXPECT_EQ(stack.capacity, 0);
    EXPECT_EQ(stack.stack, nullptr);
}

TEST(Mat4Stack, GrowsByFiftyWhenTheLastSlotIsTakenAndKeepsEveryMatrix) {
    mxMat4Stack stack;
    mxMat4StackInitialize(&stack);
    for (int i = 1; i <= 29; ++i) {
        const mxMat4 m = scaled(float(i));
        mxMat4StackPush(&stack, &m);
    }
    EXPECT_EQ(stack.capacity, 30);
    // The 30th push fills the last slot and grows at once.
    mxMat4 m = scaled(30);
    mxMat4StackPush(&stack, &m);
    EXPECT_EQ(stack.itemCount, 30);
    EXPECT_EQ(stack.capacity, 80);
    EXPECT_EQ(stack.top, &stack.stack[29]);
    EXPECT_EQ(stack.top->mat[0], 30.0f);

    // Pushing the top itself must survive the array moving under it.
    for (int i = 31; i <= 80; ++i) mxMat4StackPush(&stack, stack.top);
    // The 50 pushes bring the count to 80, and the 80th fills the last slot, so capacity grows
    // from 80 to 130.
    EXPECT_EQ(stack.capacity, 130);
    EXPECT_EQ(stack.top->mat[0], 30.0f);
    for (int i = 80; i > 30; --i) mxMat4StackPop(&stack);
    // Every matrix from 30 down to 1 must have kept its value through both moves of the array.
    for (int i = 30; i >= 1; --i) {
        EXPECT_EQ(stack.top->mat[0], float(i));
        mxMat4StackPop(&stack);
    }
    mxMat4StackRelease(&stack);
}

}  // namespace
}  // namespace gx
