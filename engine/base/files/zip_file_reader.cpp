/*
 * Supplies minizip with read-only file callbacks over a BufferedFile that holds the descriptor,
 * the file size taken at open, a logical position and one cached window of bytes. openFile creates
 * the record and closeFile closes the descriptor and frees it. Seeks and tells only move or report
 * the logical position. Reads copy from the window and refill it with pread at explicit offsets
 * when the position falls outside it, so the descriptor's own offset is never used.
 * gxOpenZipBuffered hands this callback set to unzOpen2_64.
 */
#include "engine/base/files/zip_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace gx {

namespace {

// Large enough for a whole central-directory record with its longest extra field and comment.
constexpr size_t kWindowBytes = 256 * 1024;

struct BufferedFile {
    int fd = -1;
    uint64_t size = 0;
    uint64_t position = 0;
    std::vector<unsigned char> window;
    // Bytes from windowStart up to windowStart + windowLength of the file sit at the front of
    // window; a windowLength of 0 means nothing is cached.
    uint64_t windowStart = 0;
    size_t windowLength = 0;
    // Set by any pread error and never cleared; testErrorFile reports it to minizip.
    bool failed = false;

    // Repeats pread until count bytes arrive, a zero return marks end of file, or an error occurs;
    // interrupted calls are retried, and true with *got below count means the file ended early.
    bool readAt(uint64_t offset, unsigned char* out, size_t count, size_t* got) {
        *got = 0;
        while (*got < count) {
            ssize_t n = pread(fd, out + *got, count - *got, static_cast<off_t>(offset + *got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) break;
            *got += static_cast<size_t>(n);
        }
        return true;
    }

    size_t read(unsigned char* out, size_t count) {
        size_t done = 0;
        while (done < count && position < size) {
            if (position >= windowStart && position < windowStart + windowLength) {
                size_t offset = static_cast<size_t>(position - windowStart);
                size_t take = std::min(count - done, windowLength - offset);
                std::memcpy(out + done, window.data() + offset, take);
                done += take;
                position += take;
                continue;
            }
            size_t got = 0;
            // This direct read ends the call, because it already asked for everything still
            // wanted.
            if (count - done >= kWindowBytes) {
                // A large read (entry data) goes straight to the caller's buffer.
                if (!readAt(position, out + done, count - done, &got)) {
                    failed = true;
                    break;
                }
                done += got;
                position += got;
                break;
            }
            windowStart = position;
            // Cleared before the refill so that a failed pread leaves no old bytes labelled with
            // the new start.
            windowLength = 0;
            if (!readAt(position, window.data(), window.size(), &got)) {
                failed = true;
                break;
            }
            windowLength = got;
            // A zero-byte read at a position below size means the file is now shorter than at
            // open; stopping here keeps the loop from spinning.
            if (got == 0) break;
        }
        return done;
    }
};

voidpf ZCALLBACK openFile(voidpf, const void* filename, int mode) {
    if (!filename || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    int fd = ::open(static_cast<const char*>(filename), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    // Only regular files are accepted, so st_size is a real length that bounds every later seek
    // and read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    auto* file = new (std::nothrow) BufferedFile;
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    file->fd = fd;
    file->size = static_cast<uint64_t>(info.st_size);
    file->window.resize(kWindowBytes);
    return file;
}

uLong ZCALLBACK readFile(voidpf, voidpf stream, void* buf, uLong size) {
    return static_cast<uLong>(
        static_cast<BufferedFile*>(stream)->read(static_cast<unsigned char*>(buf), size));
}

uLong ZCALLBACK writeFile(voidpf, voidpf, const void*, uLong) {
    // The archive is opened read-only, so this always reports that no bytes were written.
    return 0;
}

ZPOS64_T ZCALLBACK tellFile(voidpf, voidpf stream) {
    return static_cast<BufferedFile*>(stream)->position;
}

long ZCALLBACK seekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<BufferedFile*>(stream);
    uint64_t base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            base = 0;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = file->position;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = file->size;
            break;
        default:
            return -1;
    }
    // Offsets are unsigned here; minizip never seeks backwards from the current position, and
    // a target past the end of the file is refused as fseek on a read-only archive would fail
    // its next read.
    if (offset > UINT64_MAX - base) return -1;
    uint64_t target = base + offset;
    // A target equal to size is allowed: SEEK_END with offset 0 puts position at size, and the
    // next read then returns 0 bytes.
    if (target > file->size) return -1;
    file->position = target;
    return 0;
}

int ZCALLBACK closeFile(voidpf, voidpf stream) {
    auto* file = static_cast<BufferedFile*>(stream);
    int result = ::close(file->fd);
    // The descriptor is closed before the record is freed, and close's result is passed back to
    // minizip.
    delete file;
    return result;
}

int ZCALLBACK testErrorFile(voidpf, voidpf stream) {
    return static_cast<BufferedFile*>(stream)->failed ? 1 : 0;
}

}  // namespace

unzFile gxOpenZipBuffered(const char* path) {
    zlib_filefunc64_def callbacks{};
    callbacks.zopen64_file = openFile;
    callbacks.zread_file = readFile;
    callbacks.zwrite_file = writeFile;
    callbacks.ztell64_file = tellFile;
    callbacks.zseek64_file = seekFile;
    callbacks.zclose_file = closeFile;
    callbacks.zerror_file = testErrorFile;
    callbacks.opaque = nullptr;
    return unzOpen2_64(path, &callbacks);
}

}  // namespace gx
