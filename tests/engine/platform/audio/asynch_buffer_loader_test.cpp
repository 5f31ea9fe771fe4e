/*
 * Tests the sound engine's background buffer loader. loadBuffersAsynchronously takes an array of
 * id/path requests, and progress rises as each request finishes. kAuN_AsynchLoadComplete is posted
 * only when deliverCompletedLoads runs on the calling thread after every request is done. The
 * fixture subscribes a listener that counts notifications and records the thread that posted them.
 * A FIFO in the temp dir lets a test hold one load open until it writes to the FIFO.
 */
#include "engine/platform/audio/asynch_buffer_loader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/base/array.h"
#include "engine/base/notification_center.h"
#include "engine/platform/audio/sound_engine.h"
#include "tests/engine/platform/audio/audio_fixture.h"

namespace {

using namespace gxaudio;

// The thread id lets a test check that the notification was posted on the test's own thread.
struct CompletionListener : gx::GxObject {
    void heard(gx::GxObject*) {
        ++count;
        thread = std::this_thread::get_id();
    }
    int count = 0;
    std::thread::id thread;
};

class AsynchBufferLoaderTest : public kxtest::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        engine = new AuSoundEngine();
        gx::GxNotificationCenter::sharedNotificationCenter()->addObserver(
            &listener, gx::gxNotificationSelector(&CompletionListener::heard), kAuN_AsynchLoadComplete,
            nullptr);
    }
    void TearDown() override {
        // TearDown releases whichever engine is current; this is why the last test replaces the
        // one it releases.
        engine->release();
        AudioTest::TearDown();
    }

    // Wraps id/path pairs in AuBufferLoadRequest objects inside a GxArray, then drops the test's
    // own reference to each request once it is added.
    gx::GxArray* requests(const std::vector<std::pair<int, std::string>>& list) {
        auto* array = gx::GxArray::create();
        for (const auto& item : list) {
            auto* request = new AuBufferLoadRequest(item.first, item.second);
            array->addObject(request);
            request->release();
        }
        return array;
    }

    // Passes of the platform loop until the completion arrives (or five seconds pass).
    void waitForCompletion() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (listener.count == 0 && std::chrono::steady_clock::now() < deadline) {
            engine->deliverCompletedLoads();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    AuSoundEngine* engine = nullptr;
    CompletionListener listener;
};

TEST_F(AsynchBufferLoaderTest, ReportsProgressPerRequestAndCompletesOnTheMainThread) {
    // The second file is a pipe: its load waits until the test lets it go, so the progress
    // after the first request can be seen.
    const std::string pipe = temp.file("held.wav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The first request finishes, and the second blocks while opening the FIFO, so progress stops
    // at one of two, 0.5.
    engine->loadBuffersAsynchronously(requests({{0, writeTone("one.wav")}, {1, pipe}}));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (engine->asynchLoadProgress() < 0.5f && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FLOAT_EQ(engine->asynchLoadProgress(), 0.5f);
    EXPECT_TRUE(engine->validateBufferId(0));
    // With one request still pending, delivering must post nothing.
    engine->deliverCompletedLoads();
    EXPECT_EQ(listener.count, 0);

    const int writer = ::open(pipe.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ::close(writer);  // an empty file: that load fails, the loader finishes
    waitForCompletion();
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(listener.thread, std::this_thread::get_id());
    EXPECT_FLOAT_EQ(engine->asynchLoadProgress(), 1.0f);
    EXPECT_EQ(engine->bufferState(1), kAuBufferFailed);
    // A second delivery after the completion has gone out posts nothing more, so completion is
    // announced only once.
    engine->deliverCompletedLoads();
    EXPECT_EQ(listener.count, 1);
}

TEST_F(AsynchBufferLoaderTest, PlaysGoOnWhileTheTableGrowsBehindThem) {
    const std::string tone = writeTone("tone.wav", {}, 441);
    ASSERT_TRUE(engine->loadBuffer(0, tone));
    std::vector<std::pair<int, std::string>> list;
    // This makes 72 requests with ids 64, 72, and so on up to 632, so the table has to grow while
    // plays continue.
    for (int id = 64; id < 640; id += 8) list.push_back({id, tone});
    engine->loadBuffersAsynchronously(requests(list));
    // Plays and lookups read the table without a lock while it grows nine times over.
    while (listener.count == 0) {
        // A result below kAuResultMuted is a source id, so every play made during the load must
        // still succeed.
        EXPECT_LT(engine->playSound(0, 0, 1, 0, 1, false), kAuResultMuted);
        for (int id = 64; id < 640; id += 8) engine->validateBufferId(id);
        engine->deliverCompletedLoads();
    }
    EXPECT_GE(engine->bufferTotal(), 640);
    for (int id = 64; id < 640; id += 8) EXPECT_TRUE(engine->validateBufferId(id)) << id;
}

TEST_F(AsynchBufferLoaderTest, AnEngineGoingAwayWaitsForItsLoader) {
    engine->loadBuffersAsynchronously(requests({{3, writeTone("x.wav")}, {4, temp.file("missing.wav")}}));
    // Releasing the engine mid-load must wait for its loader. The replacement engine is the one
    // TearDown then releases.
    engine->release();
    engine = new AuSoundEngine();
    EXPECT_EQ(listener.count, 0);  // an engine that is gone announces nothing
}

}  // namespace
