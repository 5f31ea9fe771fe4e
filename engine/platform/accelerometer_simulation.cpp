// The UDP-fed accelerometer: a worker thread receives datagrams, the main thread delivers.
#include "engine/platform/accelerometer_simulation.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/base/log.h"
#include "engine/platform/accelerometer_dispatcher.h"
#include "engine/platform/device.h"

namespace gx {

namespace {

// Read only when the shared simulation is first created; changing it afterwards has no effect on
// the running one.
std::uint16_t s_sharedPort = AccelerometerSimulation::kDefaultPort;
// Owned by a static pointer, so the shared simulation is destroyed at process exit, which runs
// stop().
std::unique_ptr<AccelerometerSimulation> s_shared;

}  // namespace

AccelerometerSimulation* AccelerometerSimulation::getAccelerometer() {
    if (!s_shared) s_shared = std::make_unique<AccelerometerSimulation>(s_sharedPort);
    return s_shared.get();
}

void AccelerometerSimulation::setSharedPort(std::uint16_t port) {
    s_sharedPort = port;
}

// Unlike getAccelerometer, this never creates the simulation, so draining costs nothing until the
// accelerometer is asked for.
void AccelerometerSimulation::drainShared() {
    if (s_shared) s_shared->drain();
}

// Each failure path leaves udpSocket_ at -1 and starts no worker, so isReceiving() reports false
// and port() reports 0.
AccelerometerSimulation::AccelerometerSimulation(std::uint16_t port) {
    udpSocket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (udpSocket_ < 0) {
        GxLog("accelerometer simulation: cannot create a UDP socket: %s", std::strerror(errno));
        return;
    }
    // Loopback only: bound to every address, any host on the network could steer the game.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (bind(udpSocket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        GxLog("accelerometer simulation: cannot bind 127.0.0.1:%u: %s", static_cast<unsigned>(port),
              std::strerror(errno));
        close(udpSocket_);
        udpSocket_ = -1;
        return;
    }
    socklen_t length = sizeof(address);
    // With port 0 the kernel picks the port, and this reads back which one it chose.
    if (getsockname(udpSocket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        boundPort_ = ntohs(address.sin_port);
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        GxLog("accelerometer simulation: cannot create a wake-up descriptor: %s", std::strerror(errno));
        close(udpSocket_);
        udpSocket_ = -1;
        boundPort_ = 0;
        return;
    }
    // The worker starts last, only after both descriptors are valid, because threadLoop polls both
    // from its first pass.
    worker_ = std::thread(&AccelerometerSimulation::threadLoop, this);
}

AccelerometerSimulation::~AccelerometerSimulation() {
    stop();
}

void AccelerometerSimulation::stop() {
    // Only a running worker is woken and joined, so a second stop() just finds the descriptors
    // already at -1.
    if (worker_.joinable()) {
        stopping_.store(true);
        const std::uint64_t one = 1;
        // The worker sleeps in poll(); the counter makes the wake-up descriptor readable.
        (void)!write(wakeFd_, &one, sizeof(one));
        worker_.join();
    }
    // Descriptors are closed only after the join, so the worker never polls a closed descriptor.
    if (udpSocket_ >= 0) close(udpSocket_);
    if (wakeFd_ >= 0) close(wakeFd_);
    udpSocket_ = -1;
    wakeFd_ = -1;
}

void AccelerometerSimulation::threadLoop() {
    // One byte beyond the datagram limit so that a full-size datagram is still terminated
    // inside the buffer.
    char buffer[kMaxDatagram + 1];
    pollfd fds[2] = {{udpSocket_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    while (!stopping_.load()) {
        // An infinite timeout means only a datagram or the wake-up descriptor ends the wait;
        // signals just retry.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            GxLog("accelerometer simulation: poll failed: %s", std::strerror(errno));
            return;
        }
        // Any event on the wake-up descriptor, even an error, ends the thread.
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        // Longer datagrams are cut to their first kMaxDatagram bytes.
        const ssize_t n = recv(udpSocket_, buffer, kMaxDatagram, MSG_DONTWAIT);
        // Errors and empty datagrams are skipped.
        if (n < 1) continue;
        buffer[n] = '\0';
        if (auto sample = parseDatagram(std::string_view(buffer, static_cast<std::size_t>(n))))
            enqueue(*sample);
    }
}

// At capacity the oldest sample is discarded. With 256 queued, a new sample pops one, dropped_
// becomes 1 and the size stays 256. received_ counts every sample, including ones later dropped.
void AccelerometerSimulation::enqueue(const GxAccelerationSample& sample) {
    std::lock_guard<std::mutex> lock(notificationLock_);
    if (notifications_.size() >= kQueueCapacity) {
        notifications_.pop_front();
        dropped_.fetch_add(1);
    }
    notifications_.push_back(sample);
    received_.fetch_add(1);
}

void AccelerometerSimulation::drain() {
    std::deque<GxAccelerationSample> pending;
    {
        std::lock_guard<std::mutex> lock(notificationLock_);
        // Called on every pass of the main loop: nothing queued costs no allocation.
        if (notifications_.empty()) return;
        // Samples are swapped out under the lock and delivered outside it, so the worker keeps
        // enqueueing while receivers run.
        pending.swap(notifications_);
    }
    for (const GxAccelerationSample& s : pending) {
        // Read each time: a receiver may clear the delegate while samples are delivered.
        AccelerometerDispatcher* receiver = accelDelegate_;
        if (!receiver) continue;
        // Orientation is read per sample, so a rotation during a drain applies from the next
        // sample on.
        receiver->didAccelerate(s.timestamp, s.x, s.y, s.z, GxDevice::profile().interfaceOrientation);
    }
}

// Field 0 is ignored, and anything after the fifth field is ignored too. "a,1,0.1,-0.2,0.98,x"
// gives timestamp 1 and z 0.98, while "a,1,2,3" has four fields and yields no sample.
std::optional<GxAccelerationSample> AccelerometerSimulation::parseDatagram(std::string_view text) {
    std::string_view fields[5];
    std::size_t count = 0;
    std::size_t start = 0;
    while (count < 5) {
        const std::size_t comma = text.find(',', start);
        fields[count++] =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (count < 5) return std::nullopt;
    GxAccelerationSample sample;
    sample.timestamp = parseNumber(fields[1]);
    sample.x = parseNumber(fields[2]);
    sample.y = parseNumber(fields[3]);
    sample.z = parseNumber(fields[4]);
    return sample;
}

// from_chars stops at the first character that is not part of a number, so "0.5abc" reads 0.5 and
// trailing blanks are harmless.
double AccelerometerSimulation::parseNumber(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t' || field[i] == '\n' || field[i] == '\r'))
        ++i;
    // from_chars rejects a leading '+', so it is skipped here. "+-5" is then refused outright
    // instead of reading as -5.
    if (i < field.size() && field[i] == '+') {
        ++i;
        if (i < field.size() && field[i] == '-') return 0.0;
    }
    double value = 0.0;
    // from_chars ignores the locale: "0.5" is one half even where the decimal mark is a comma.
    const auto result =
        std::from_chars(field.data() + i, field.data() + field.size(), value, std::chars_format::general);
    // Out-of-range values fail with an error code, and spelled infinities or NaN fail isfinite;
    // both read as 0.
    if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return value;
}

}  // namespace gx
