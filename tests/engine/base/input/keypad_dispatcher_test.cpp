/*
 * Checks that GxKeypadDispatcher keeps one GxKeypadHandler per registration, duplicates included,
 * and that each handler retains its receiver. Removal takes away the earliest matching entry only,
 * and receivers that are not GxObjects are refused.
 */
#include "engine/base/input/keypad_dispatcher.h"

#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"
#include "engine/base/input/keypad_handler.h"

namespace gx {
namespace {

class KeyLayer : public GxObject, public GxKeypadDelegate {};

// Reads the receiver behind the handler at position i of the dispatcher's array.
GxKeypadDelegate* delegateAt(GxKeypadDispatcher* d, uint32_t i) {
    return static_cast<GxKeypadHandler*>(d->getDelegates()->objectAtIndex(i))->getDelegate();
}

TEST(KeypadDispatcherTest, DuplicatesAreKeptAndRemovedOneAtATime) {
    auto* dispatcher = new GxKeypadDispatcher();
    auto* a = new KeyLayer();
    auto* b = new KeyLayer();
    dispatcher->addDelegate(a);
    dispatcher->addDelegate(b);
    dispatcher->addDelegate(a);
    // nullptr is dropped, so three handlers result.
    dispatcher->addDelegate(nullptr);
    // The pool is drained before counting, leaving only lasting references: a's own plus one per
    // handler, which makes 3.
    GxPoolManager::sharedPoolManager()->pop();
    ASSERT_EQ(dispatcher->getDelegates()->count(), 3u);
    EXPECT_EQ(a->referenceCount, 3u) << "each handler keeps its receiver alive";

    dispatcher->removeDelegate(a);
    ASSERT_EQ(dispatcher->getDelegates()->count(), 2u);
    EXPECT_EQ(delegateAt(dispatcher, 0), b) << "the first registration went";
    EXPECT_EQ(delegateAt(dispatcher, 1), a);

    auto* stranger = new KeyLayer();
    // Removing a receiver that was never registered, or nullptr, changes nothing.
    dispatcher->removeDelegate(stranger);
    dispatcher->removeDelegate(nullptr);
    EXPECT_EQ(dispatcher->getDelegates()->count(), 2u);

    // Releasing the dispatcher drops its handlers and their references, bringing each layer back
    // to its own count of 1.
    dispatcher->release();
    EXPECT_EQ(a->referenceCount, 1u);
    EXPECT_EQ(b->referenceCount, 1u);
    for (KeyLayer* layer : {a, b, stranger}) layer->release();
}

TEST(KeypadDispatcherTest, HandlerNeedsAnObjectBehindTheDelegate) {
    // Bare is a keypad receiver with no GxObject base.
    struct Bare : GxKeypadDelegate {
    } bare;
    EXPECT_EQ(GxKeypadHandler::create(&bare), nullptr);
    auto* dispatcher = new GxKeypadDispatcher();
    dispatcher->addDelegate(&bare);
    EXPECT_EQ(dispatcher->getDelegates()->count(), 0u);
    dispatcher->release();
}

}  // namespace
}  // namespace gx
