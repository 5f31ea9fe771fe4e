/*
 * Writes files so that a reader sees the old contents or the new ones, never a mix. The data goes
 * into a mkostemp sibling named after the path plus .tmp- and six characters, is fsynced and
 * renamed over the target, and then the directory is synced. gxRemoveInterruptedWrites deletes
 * such siblings left behind between the two steps. Reads go through gxOpenRegularFile, which
 * refuses anything but a regular file, and gxReadRegularFile adds a size limit.
 */
#include "engine/base/files/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/base/log.h"

namespace gx {

namespace {

// Loops because write may take fewer bytes than asked or be interrupted by a signal; any other
// error returns false with write's errno.
bool writeAll(int fd, const std::string& contents) {
    const char* p = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The rename itself must also be durable: flush the directory entry.
void syncDirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // Example: a/b.txt gives a, /b.txt gives /, and b.txt gives the current directory.
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool gxWriteTemporaryFile(const std::string& path, const std::string& contents, std::string* temp) {
    // temp is cleared first so that a failure never leaves a stale name; it is set only once the
    // file is complete and closed.
    temp->clear();
    if (path.empty()) return false;
    std::string name = path + ".tmp-XXXXXX";
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // mkstemp creates 0600; saved data gets the usual permissions for new files.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);

    bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
    // A failing close also counts, since close can report a deferred write error.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        // errno is saved across unlink so the caller sees the cause of the failed write rather
        // than anything from the cleanup.
        const int error = errno;
        ::unlink(name.c_str());
        errno = error;
        return false;
    }
    *temp = std::move(name);
    return true;
}

bool gxReplaceWithTemporaryFile(const std::string& temp, const std::string& path) {
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    syncDirectoryOf(path);
    return true;
}

bool gxWriteFileAtomically(const std::string& path, const std::string& contents) {
    std::string temp;
    return gxWriteTemporaryFile(path, contents, &temp) && gxReplaceWithTemporaryFile(temp, path);
}

int gxWriteLockedFileAtomically(const std::string& path, const std::string& contents) {
    if (path.empty()) return -1;
    std::string name = path + ".tmp-XXXXXX";
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // umask can only be read by setting it, so it is set to 0 and restored at once; with umask 022
    // the temporary file becomes 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    // LOCK_NB makes a held lock fail at once instead of waiting; the first failing step stops the
    // chain and its errno is kept.
    const bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && writeAll(fd, contents) && ::fsync(fd) == 0 &&
                    ::rename(name.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int error = errno;
        ::unlink(name.c_str());
        ::close(fd);
        errno = error;
        return -1;
    }
    syncDirectoryOf(path);
    // The descriptor stays open with its exclusive lock and now names the file at path; closing it
    // is the caller's job.
    return fd;
}

int gxOpenRegularFile(const std::string& path, int flags, unsigned mode) {
    // O_NONBLOCK only for the open itself: on a FIFO it returns at once (or fails with ENXIO
    // for writing with no reader), where a plain open would wait for the other end forever.
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
    // ENXIO here means a FIFO opened for writing with no reader, and it is refused just like an
    // opened non-regular file.
    bool special = fd < 0 && errno == ENXIO;
    if (fd >= 0) {
        struct stat info {};
        // A failed fstat is treated like a non-regular file; a regular file has O_NONBLOCK cleared
        // again so later reads and writes block normally.
        special = ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode);
        if (special) {
            ::close(fd);
            fd = -1;
        } else {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        }
    }
    if (special) {
        // The services read their files again now and then; one line says it.
        static std::mutex mutex;
        static std::set<std::string> reported;
        std::lock_guard<std::mutex> lock(mutex);
        // insert reports whether the path is new, so each path is logged once per process; the
        // mutex guards the shared set.
        if (reported.insert(path).second) GxLog("%s is not a regular file; ignored", path.c_str());
        errno = EINVAL;
    }
    return fd;
}

bool gxReadRegularFile(const std::string& path, std::string* contents, size_t maxBytes) {
    contents->clear();
    int fd = gxOpenRegularFile(path, O_RDONLY);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    // This check only catches files that are already too large when opened; growth during the read
    // is caught in the loop.
    if (ok && static_cast<uint64_t>(info.st_size) > maxBytes) {
        GxLog("%s is larger than %zu bytes; ignored", path.c_str(), maxBytes);
        ok = false;
    }
    if (ok) contents->reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    while (ok) {
        // One byte past the limit is enough to know a file (that grows while read) is over it.
        const size_t room = maxBytes - contents->size();
        // Example: with maxBytes 100 and nothing read yet, room is 100 and want is 101; a 150-byte
        // file returns 101 bytes, the size passes 100, and the file is rejected.
        const size_t want = room >= sizeof buffer ? sizeof buffer : room + 1;
        ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        contents->append(buffer, static_cast<size_t>(n));
        // The file may grow while it is read.
        if (contents->size() > maxBytes) {
            GxLog("%s is larger than %zu bytes; ignored", path.c_str(), maxBytes);
            ok = false;
        }
    }
    ::close(fd);
    // A failed read leaves no partial contents behind.
    if (!ok) contents->clear();
    return ok;
}

void gxRemoveInterruptedWrites(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string prefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp-";
    // Example: for saves/game.dat the prefix is game.dat.tmp-, and only names exactly six
    // characters longer are removed from saves.
    const size_t suffix = 6;  // mkstemp's XXXXXX
    std::error_code error;
    // With the error_code overloads nothing throws: an unreadable directory ends the walk at once,
    // and failures on single entries are ignored.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + suffix && name.compare(0, prefix.size(), prefix) == 0 &&
            entry.is_regular_file(error)) {
            GxLog("removing %s left by an interrupted save", entry.path().c_str());
            std::filesystem::remove(entry.path(), error);
        }
    }
}

}  // namespace gx
