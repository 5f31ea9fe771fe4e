/*
 * Opens the Unix sequenced-packet sockets that join the coordinator and its simulations, in the
 * abstract namespace: the coordinator listens on a name built from its process id, and each
 * simulation connects to that same name.
 */
#include "tools/replay_search/search_protocol.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace search {

namespace {

// sun_path's first byte stays zero, which marks the name as abstract; the returned length counts
// only that byte and the name, so trailing zeros are not part of the name.
socklen_t addressOf(const std::string& name, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // Abstract namespace: nothing on disk to clean up, gone with the last socket.
    const size_t n = std::min(name.size(), sizeof address->sun_path - 2);
    std::memcpy(address->sun_path + 1, name.data(), n);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

}  // namespace

std::string socketName(int coordinatorPid) {
    return "krullex4_search_" + std::to_string(coordinatorPid);
}

int connectTo(const std::string& name) {
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address;
    const socklen_t length = addressOf(name, &address);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int listenOn(const std::string& name) {
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address;
    const socklen_t length = addressOf(name, &address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 4096) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const void* data, size_t size) {
    // MSG_NOSIGNAL turns a closed peer into an error rather than SIGPIPE; a packet goes whole, so
    // any short count is failure.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    return n == static_cast<ssize_t>(size);
}

}  // namespace search
