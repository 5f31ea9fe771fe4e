/*
 * Drives the accelerometer simulation end to end: real UDP datagrams go to its loopback port, a
 * worker thread parses and queues them, and only drain, called on the test thread, hands the
 * queued samples to the shared dispatcher, which turns the axes to the interface orientation and
 * calls the layer. Because the worker runs on its own, each check first waits on receivedSamples
 * before draining. Parsing is also tested directly through the static parseDatagram, and the
 * shared instance is shown being drained by the director caller's main loop.
 */
#include "engine/platform/accelerometer_simulation.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/accelerometer_dispatcher.h"
#include "engine/platform/device.h"
#include "engine/platform/director_caller.h"

namespace gx {
namespace {

class SampledTiltLayer : public GxAccelerometerDelegate {
public:
    // Each sample is copied, so the vector keeps the order in which drain delivered them.
    void didAccelerate(GxAcceleration* a) override { samples.push_back(*a); }
    std::vector<GxAcceleration> samples;
};

// Sends datagrams to 127.0.0.1:port.
class Sender {
public:
    // An unbound datagram socket whose first sendto picks a source port; the loopback address and
    // port are stored in network byte order.
    explicit Sender(std::uint16_t port) : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
        to_.sin_family = AF_INET;
        to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to_.sin_port = htons(port);
    }
    ~Sender() { close(fd_); }
    // An ASSERT inside a void member fails the test but returns only from send, so the calling
    // test carries on.
    void send(const std::string& text) {
        ASSERT_EQ(sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to_), sizeof(to_)),
                  static_cast<ssize_t>(text.size()));
    }

private:
    int fd_;
    sockaddr_in to_{};
};

// The worker runs on its own; wait (bounded) until it has queued `count` samples in all.
bool waitForReceived(const AccelerometerSimulation& sim, std::size_t count) {
    // receivedSamples counts parsed samples, including ones the full queue later drops and ones
    // that arrive with no delegate, but not datagrams too short to parse; the ten-second deadline
    // keeps a stalled worker from hanging the suite.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sim.receivedSamples() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Only the orientation changes; the rest of the current profile is kept, and the rotation applied
// to each sample follows this field.
void useOrientation(int orientation) {
    GxDeviceProfile profile = GxDevice::profile();
    profile.interfaceOrientation = orientation;
    GxDevice::setProfile(profile);
}

class AccelerometerSimulationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Built with port 0, the simulation must come up receiving on a real port; 0 is what a
        // failed bind leaves, as the busy-port test shows.
        ASSERT_TRUE(sim.isReceiving());
        ASSERT_NE(sim.port(), 0);
        AccelerometerSimulation::setSharedPort(0);
        dispatcher->addDelegate(&layer);
        // Samples reach the layer only through the dispatcher, which applies the orientation.
        sim.setDelegate(dispatcher);
    }
    void TearDown() override { dispatcher->addDelegate(nullptr); }

    AccelerometerSimulation sim{0};
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispatcher();
    SampledTiltLayer layer;
};

TEST_F(AccelerometerSimulationTest, DatagramsReachTheLayerInTheInterfaceOrientation) {
    Sender sender(sim.port());
    useOrientation(kOrientationLandscapeRight);
    sender.send("s,12.5,0.1,-0.2,0.98");
    ASSERT_TRUE(waitForReceived(sim, 1));
    // The worker has queued the sample but delivers nothing itself.
    EXPECT_TRUE(layer.samples.empty()) << "samples wait for the main thread";
    sim.drain();
    ASSERT_EQ(layer.samples.size(), 1u);
    // Landscape right turns the raw (0.1, -0.2) into (0.2, 0.1).
    EXPECT_DOUBLE_EQ(layer.samples[0].x, 0.2);
    EXPECT_DOUBLE_EQ(layer.samples[0].y, 0.1);
    EXPECT_DOUBLE_EQ(layer.samples[0].z, 0.98);
    EXPECT_DOUBLE_EQ(layer.samples[0].timestamp, 12.5);

    useOrientation(kOrientationPortrait);
    sender.send("s,12.5,0.1,-0.2,0.98");
    ASSERT_TRUE(waitForReceived(sim, 2));
    sim.drain();
    ASSERT_EQ(layer.samples.size(), 2u);
    EXPECT_DOUBLE_EQ(layer.samples[1].x, 0.1);
    EXPECT_DOUBLE_EQ(layer.samples[1].y, -0.2);
}

TEST_F(AccelerometerSimulationTest, SamplesQueuedBeforeADrainAllArriveInOrderAndShortOnesAreDropped) {
    Sender sender(sim.port());
    useOrientation(kOrientationPortrait);
    sender.send("a,1,0.1,0.2,0.3");
    sender.send("b,2,0.1,0.2");  // four fields: no sample
    sender.send("c,3,0.4,0.5,0.6,extra,fields");
    // Two, not three: the four-field datagram is never counted; the short sleep gives any stray
    // sample time to be queued, so the size check would see it.
    ASSERT_TRUE(waitForReceived(sim, 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sim.drain();
    ASSERT_EQ(layer.samples.size(), 2u);
    EXPECT_DOUBLE_EQ(layer.samples[0].timestamp, 1.0);
    EXPECT_DOUBLE_EQ(layer.samples[1].timestamp, 3.0);
    EXPECT_DOUBLE_EQ(layer.samples[1].z, 0.6);
}

TEST_F(AccelerometerSimulationTest, LongDatagramIsCutToItsFirst1024Bytes) {
    // z starts 7 bytes before the limit: only "4444444" of it is read.
    std::string text = std::string(1010, 'p') + ",1,2,3,4444444";
    ASSERT_EQ(text.size(), AccelerometerSimulation::kMaxDatagram);
    const std::string full = text;  // exactly the limit: terminated inside the buffer
    // Padded to 1500 bytes with nines; read whole, z would run on into 476 more digits, so z equal
    // to 4444444 shows the cut at 1024 bytes.
    text += std::string(1500 - text.size(), '9');
    Sender sender(sim.port());
    useOrientation(kOrientationPortrait);
    sender.send(text);
    sender.send(full);
    ASSERT_TRUE(waitForReceived(sim, 2));
    sim.drain();
    ASSERT_EQ(layer.samples.size(), 2u);
    EXPECT_DOUBLE_EQ(layer.samples[0].z, 4444444.0);
    EXPECT_DOUBLE_EQ(layer.samples[1].z, 4444444.0);
    EXPECT_DOUBLE_EQ(layer.samples[1].timestamp, 1.0);
}

TEST_F(AccelerometerSimulationTest, FullQueueDropsTheOldestSamplesAndCountsThem) {
    Sender sender(sim.port());
    useOrientation(kOrientationPortrait);
    // Timestamps run from 0 to total - 1; the 40 oldest are dropped, so the drain starts at 40 and
    // ends at total - 1.
    const std::size_t total = AccelerometerSimulation::kQueueCapacity + 40;
    // Small batches keep the kernel's receive buffer from overflowing on a loaded machine.
    for (std::size_t i = 0; i < total; ++i) {
        sender.send("s," + std::to_string(i) + ",0,0,1");
        // After every 16 sends the test waits for the worker to catch up.
        if (i % 16 == 15) {
            ASSERT_TRUE(waitForReceived(sim, i + 1));
        }
    }
    ASSERT_TRUE(waitForReceived(sim, total));
    EXPECT_EQ(sim.droppedSamples(), 40u);
    sim.drain();
    ASSERT_EQ(layer.samples.size(), AccelerometerSimulation::kQueueCapacity);
    EXPECT_DOUBLE_EQ(layer.samples.front().timestamp, 40.0);
    EXPECT_DOUBLE_EQ(layer.samples.back().timestamp, static_cast<double>(total - 1));
}

TEST_F(AccelerometerSimulationTest, WithoutAReceiverLaterSamplesAreReceivedAndIgnored) {
    Sender sender(sim.port());
    sender.send("s,1,0,0,1");
    ASSERT_TRUE(waitForReceived(sim, 1));
    sim.drain();
    ASSERT_EQ(layer.samples.size(), 1u);

    // Both links are cleared; sample 2 is still received and counted, but the drain hands it to
    // nobody.
    dispatcher->addDelegate(nullptr);
    sim.setDelegate(nullptr);
    sender.send("s,2,0,0,1");
    ASSERT_TRUE(waitForReceived(sim, 2));
    sim.drain();
    EXPECT_EQ(layer.samples.size(), 1u);

    // Nothing stale is kept for a receiver that comes back.
    dispatcher->addDelegate(&layer);
    sim.setDelegate(dispatcher);
    // Reattached, the drain delivers nothing: sample 2 was discarded rather than held back.
    sim.drain();
    EXPECT_EQ(layer.samples.size(), 1u);
}

TEST_F(AccelerometerSimulationTest, ListensOnLoopbackOnlyAndStopsOnRequest) {
    // Were the simulation bound to every address, this bind to another loopback address on
    // the same port would fail.
    const int other = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr("127.0.0.2");
    address.sin_port = htons(sim.port());
    EXPECT_EQ(bind(other, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(other);

    sim.stop();
    EXPECT_FALSE(sim.isReceiving());
    // A second stop and a drain after stopping must both be harmless and deliver nothing.
    sim.stop();
    sim.drain();
    EXPECT_TRUE(layer.samples.empty());
}

TEST(AccelerometerSimulationBindTest, ABusyPortLeavesASilentSimulation) {
    AccelerometerSimulation first(0);
    ASSERT_NE(first.port(), 0);
    AccelerometerSimulation second(first.port());
    // The second bind to a port already in use fails, leaving port 0, no receiving, and a drain
    // that still works.
    EXPECT_EQ(second.port(), 0);
    EXPECT_FALSE(second.isReceiving());
    second.drain();
}

TEST(AccelerometerSimulationParseTest, FieldsOneToFourAreTimestampAndAxes) {
    struct Case {
        const char* text;
        bool sample;
        double timestamp, x, y, z;
    };
    const Case cases[] = {
        {"s,12.5,0.1,-0.2,0.98", true, 12.5, 0.1, -0.2, 0.98},
        {"s,abc,,1x,-", true, 0, 0, 1, 0},  // not numbers read as 0; a numeric prefix counts
        {"s, 2,+3,1e2,-.5", true, 2, 3, 100, -0.5},
        {"s,nan,inf,-inf,1e999", true, 0, 0, 0, 0},  // nothing that is not finite
        {"s,0x10,1,2,3", true, 0, 1, 2, 3},          // no hexadecimal
        {"s,1,2,3", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
        {",,,,", true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Field 0 is ignored whatever it holds; fields 1 to 4 give timestamp, x, y and z, fewer
        // than five fields give no sample, and ",,,," gives five empty fields, all read as 0.
        const auto sample = AccelerometerSimulation::parseDatagram(c.text);
        ASSERT_EQ(sample.has_value(), c.sample);
        if (!sample) continue;
        EXPECT_DOUBLE_EQ(sample->timestamp, c.timestamp);
        EXPECT_DOUBLE_EQ(sample->x, c.x);
        EXPECT_DOUBLE_EQ(sample->y, c.y);
        EXPECT_DOUBLE_EQ(sample->z, c.z);
    }
}

TEST(AccelerometerSimulationSharedTest, TheDispatcherStartsTheSharedSimulationAndTheFrameDriverDrainsIt) {
    AccelerometerSimulation::setSharedPort(0);
    useOrientation(kOrientationLandscapeLeft);
    SampledTiltLayer layer;
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispatcher();
    dispatcher->setAccelerometerInterval(0.1f);
    AccelerometerSimulation* sim = AccelerometerSimulation::getAccelerometer();
    ASSERT_TRUE(sim->isReceiving());
    // The shared simulation starts with no delegate; adding a delegate to the dispatcher hooks it
    // in, and a null one unhooks it.
    EXPECT_EQ(sim->delegate(), nullptr);
    dispatcher->addDelegate(&layer);
    EXPECT_EQ(sim->delegate(), dispatcher);

    Sender sender(sim->port());
    sender.send("s,7,0.1,-0.2,0.98");
    ASSERT_TRUE(waitForReceived(*sim, 1));
    GxDirectorCaller::sharedDirectorCaller();
    int passes = 0;
    // The predicate returns true on its first call and false on its second, so the loop ends after
    // it has drained the queued sample.
    GxDirectorCaller::runMainLoop([&] { return ++passes < 2; });
    ASSERT_EQ(layer.samples.size(), 1u);
    // Landscape left turns the raw (0.1, -0.2) into (-0.2, -0.1).
    EXPECT_DOUBLE_EQ(layer.samples[0].x, -0.2);
    EXPECT_DOUBLE_EQ(layer.samples[0].y, -0.1);
    dispatcher->addDelegate(nullptr);
    EXPECT_EQ(sim->delegate(), nullptr);
    GxDirectorCaller::destroy();
}

}  // namespace
}  // namespace gx
