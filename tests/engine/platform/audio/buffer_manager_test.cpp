/*
 * Checks the buffer manager, which maps sound file paths to sound engine buffer ids: a path loads
 * once and is reused, a freed id is taken by the next load, a failed load keeps nothing and is
 * retried, and relative paths resolve under the resources folder named by KRULLEX4_RESOURCES. Each
 * test builds its own engine and manager and releases the manager before the engine.
 */
#include "engine/platform/audio/buffer_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/audio/sound_engine.h"
#include "engine/platform/audio/utilities.h"
#include "tests/engine/platform/audio/audio_fixture.h"

namespace {

using namespace gxaudio;

class BufferManagerTest : public kxtest::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        engine = new AuSoundEngine();
        manager = new AuBufferManager(engine);
    }
    void TearDown() override {
        manager->release();
        engine->release();
        AudioTest::TearDown();
    }
    AuSoundEngine* engine = nullptr;
    AuBufferManager* manager = nullptr;
};

TEST_F(BufferManagerTest, LoadsEachPathOnceAndReusesFreedIds) {
    const std::string a = writeTone("a.wav");
    const std::string b = writeTone("b.caf");
    const std::string c = writeTone("c.wav");
    // With false the path is only looked up, so a file not yet loaded gives kAuNoBuffer; with true
    // it is loaded into a free id.
    EXPECT_EQ(manager->bufferForFile(a, false), kAuNoBuffer);
    EXPECT_EQ(manager->bufferForFile(a, true), 0);
    EXPECT_EQ(manager->bufferForFile(a, true), 0);
    EXPECT_EQ(manager->bufferForFile(b, true), 1);
    EXPECT_TRUE(engine->validateBufferId(0));

    manager->releaseBufferForFile(a);
    EXPECT_FALSE(engine->validateBufferId(0));
    EXPECT_EQ(manager->bufferForFile(a, false), kAuNoBuffer);
    manager->releaseBufferForFile(temp.file("never.wav"));  // nothing happens
    // Id 0 was freed by the release, so c takes it, and a, loaded again, takes 2 because b still
    // holds 1.
    EXPECT_EQ(manager->bufferForFile(c, true), 0);
    EXPECT_EQ(manager->bufferForFile(a, true), 2);
}

TEST_F(BufferManagerTest, AFailedLoadKeepsNothingAndIsRetried) {
    const std::string late = temp.file("late.wav");
    // The file does not exist yet: the load fails, id 0 is left in the failed state and plays of
    // it are muted.
    EXPECT_EQ(manager->bufferForFile(late, true), kAuNoBuffer);
    EXPECT_EQ(engine->bufferState(0), kAuBufferFailed);
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), kAuResultMuted);
    writeTone("late.wav");
    // The id that failed is taken again.
    EXPECT_EQ(manager->bufferForFile(late, true), 0);
    EXPECT_NE(engine->playSound(0, 0, 1, 0, 1, false), kAuResultMuted);
}

TEST_F(BufferManagerTest, RelativePathsAreBundleResources) {
    const std::string bundle = temp.path() + "/bundle";
    ::setenv("KRULLEX4_RESOURCES", bundle.c_str(), 1);
    // Writing an empty file first creates bundle/sfx, and writeTone then writes the tone to the
    // same path.
    temp.write("bundle/sfx/boom.wav", "");  // makes the folders
    const std::string full = writeTone("bundle/sfx/boom.wav");
    EXPECT_EQ(AuUtilities::fullPathFromRelativePath("sfx/boom.wav"), full);
    // A relative path with no file under the bundle, an absolute path and the empty string each
    // come back unchanged.
    EXPECT_EQ(AuUtilities::fullPathFromRelativePath("sfx/none.wav"), "sfx/none.wav");
    EXPECT_EQ(AuUtilities::fullPathFromRelativePath("/abs/boom.wav"), "/abs/boom.wav");
    EXPECT_EQ(AuUtilities::fullPathFromRelativePath(""), "");
    // The engine resolves what it is given the same way.
    EXPECT_EQ(manager->bufferForFile("sfx/boom.wav", true), 0);
    ::unsetenv("KRULLEX4_RESOURCES");
}

}  // namespace
