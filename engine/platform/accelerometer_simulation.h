// The accelerometer of this platform: samples arrive as text datagrams on a loopback UDP
// port ("label,timestamp,x,y,z"), are read by a worker thread of their own and wait in a
// bounded queue until the frame driver drains it on the main thread, where they go to the
// platform accelerometer dispatcher in arrival order. The shared simulation starts the
// first time it is asked for and lives until the process ends.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

namespace gx {

class AccelerometerDispatcher;

struct GxAccelerationSample {
    double timestamp = 0.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class AccelerometerSimulation {
public:
    static constexpr std::uint16_t kDefaultPort = 10552;
    static constexpr std::size_t kMaxDatagram = 1024;
    // Samples waiting for the main thread; the oldest is dropped when a new one finds it full.
    static constexpr std::size_t kQueueCapacity = 256;

    // The shared simulation, started on first use.
    static AccelerometerSimulation* getAccelerometer();
    // Port the shared simulation binds when it starts; tests pass 0 for a kernel-chosen one.
    static void setSharedPort(std::uint16_t port);
    // Delivers the queued samples of the shared simulation, if it was ever started.
    static void drainShared();

    // Binds 127.0.0.1:`port` and starts the worker. A failed socket is logged once and
    // leaves a simulation that never receives anything.
    explicit AccelerometerSimulation(std::uint16_t port = kDefaultPort);
    ~AccelerometerSimulation();
    AccelerometerSimulation(const AccelerometerSimulation&) = delete;
    AccelerometerSimulation& operator=(const AccelerometerSimulation&) = delete;

    // The receiver of samples (not owned); null lets samples go nowhere.
    void setDelegate(AccelerometerDispatcher* delegate) { accelDelegate_ = delegate; }
    AccelerometerDispatcher* delegate() const { return accelDelegate_; }

    // Main thread: hands every queued sample, oldest first, to the delegate.
    void drain();

    // Stops the worker and closes the socket; idempotent.
    void stop();

    // The bound port (0 when binding failed).
    std::uint16_t port() const { return boundPort_; }
    bool isReceiving() const { return worker_.joinable(); }
    std::size_t droppedSamples() const { return dropped_.load(); }
    std::size_t receivedSamples() const { return received_.load(); }

    // Reads one datagram's text: fields 1 to 4 are timestamp, x, y and z; fewer than five
    // comma-separated fields is no sample. A field that is not a number reads as 0.
    static std::optional<GxAccelerationSample> parseDatagram(std::string_view text);
    // A decimal number at the start of `field` (leading blanks skipped), whatever the
    // process locale; 0 when there is none or it is not finite.
    static double parseNumber(std::string_view field);

private:
    void threadLoop();
    void enqueue(const GxAccelerationSample& sample);

    int udpSocket_ = -1;
    int wakeFd_ = -1;
    std::uint16_t boundPort_ = 0;
    std::thread worker_;
    std::atomic<bool> stopping_{false};
    std::mutex notificationLock_;
    std::deque<GxAccelerationSample> notifications_;
    std::atomic<std::size_t> dropped_{0};
    std::atomic<std::size_t> received_{0};
    AccelerometerDispatcher* accelDelegate_ = nullptr;
};

}  // namespace gx
