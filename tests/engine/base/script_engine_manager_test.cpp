/*
 * Checks that the script engine manager is a single shared instance that starts with no engine,
 * and that touch handler entries keep the handler, multi-touch flag, priority and swallow flag
 * they were created with while taking ids 1, 2 and upward in creation order.
 */
#include "engine/base/script_engine_manager.h"

#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"

namespace gx {
namespace {

TEST(ScriptEngineManagerTest, NoEngineAndEntriesNumberedFromOne) {
    EXPECT_EQ(GxScriptEngineManager::sharedManager(), GxScriptEngineManager::sharedManager());
    EXPECT_EQ(GxScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);

    GxTouchScriptHandlerEntry* first = GxTouchScriptHandlerEntry::create(0, true, -128, true);
    GxTouchScriptHandlerEntry* second = GxTouchScriptHandlerEntry::create(0, false, 0, false);
    // The ids are 1 and 2 only if no entry was created earlier in the process.
    EXPECT_EQ(first->getEntryId(), 1);
    EXPECT_EQ(second->getEntryId(), 2);
    EXPECT_TRUE(first->isMultiTouches());
    EXPECT_EQ(first->getPriority(), -128);
    EXPECT_TRUE(first->getSwallowsTouches());
    EXPECT_EQ(first->getHandler(), 0);
    GxPoolManager::sharedPoolManager()->pop();
}

}  // namespace
}  // namespace gx
