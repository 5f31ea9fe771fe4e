#include "engine/base/files/store_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <pugixml.hpp>
#include <random>
#include <string_view>

#include "engine/base/files/file_io.h"

namespace gx {
namespace storefile {

// The game's ranking of progress values (see GxUserDefault::setProgressRank).
GxUserDefault::ProgressRank& progressRank() {
    static GxUserDefault::ProgressRank rank;
    return rank;
}

GxUserDefault::ValueCheck& valueCheck() {
    static GxUserDefault::ValueCheck check;
    return check;
}

// Grows whenever the game changes its ranking or its value check: values read under the current
// generation passed the checks already and need no second look.
uint64_t& checksGeneration() {
    static uint64_t generation = 1;
    return generation;
}

// The rank of a stored number under `key` when the key holds progress. Whatever its type, the
// number is judged as the whole number it stands for: one that is no whole number within 64
// bits (inf, nan, 1e300), one the game could not read back (beyond 32 bits, where the default
// answers) and one the game ranks out of its key's range are damaged (kDamagedRank).
bool rankOf(const std::string& key, const Number& number, int64_t* rank) {
    const GxUserDefault::ProgressRank& ranker = progressRank();
    if (!ranker) return false;
    const bool whole =
        number.kind != Number::Kind::Real || (std::isfinite(number.real) && std::fabs(number.real) < 9.2e18 &&
                                              number.real == std::trunc(number.real));
    if (!ranker(key, whole ? number.int64Value() : 0, rank)) return false;
    const int64_t value = number.int64Value();
    if (!whole || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        *rank = kDamagedRank;
    return true;
}

bool isProgress(const std::string& key, const Number& number) {
    int64_t rank = 0;
    return rankOf(key, number, &rank);
}

bool isDamagedProgress(const std::string& key, const Number& number) {
    int64_t rank = 0;
    return rankOf(key, number, &rank) && rank == kDamagedRank;
}

// The one range check of every value read from any file: progress the game ranks out of its
// range, and any value the game says it could not have made under its key.
bool acceptable(const std::string& key, const Number& number) {
    if (isDamagedProgress(key, number)) return false;
    const GxUserDefault::ValueCheck& check = valueCheck();
    return !check ||
           check(key, number.kind == Number::Kind::Real ? number.real : static_cast<double>(number.integer));
}

// Whether `text` is UTF-8 made only of characters XML 1.0 allows, so that every reader of the
// file can read it back.
bool isXmlText(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        size_t length = byte < 0x80           ? 1
                        : (byte >> 5) == 0x6  ? 2
                        : (byte >> 4) == 0xE  ? 3
                        : (byte >> 3) == 0x1E ? 4
                                              : 0;
        if (length == 0 || i + length > text.size()) return false;
        uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kShortest[length]) return false;
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                             (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!allowed) return false;
        i += length;
    }
    return true;
}

// Bytes of a key for the log, with those that are not printable ASCII as \xNN.
std::string printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

// A hand-edited file may hold blanks around a number.
std::string_view trimmed(const char* text) {
    std::string_view view(text);
    const size_t first = view.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return view.substr(first, view.find_last_not_of(" \t\r\n") - first + 1);
}

bool parseInteger(const char* text, long long* out) {
    const std::string_view digits = trimmed(text);
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, *out);
    return ec == std::errc() && ptr == end && !digits.empty();
}

bool parseReal(const char* text, double* out) {
    const std::string number(trimmed(text));
    char* end = nullptr;
    *out = std::strtod(number.c_str(), &end);
    return !number.empty() && *end == '\0';
}

// At most `limit` bytes of text taken from a damaged file, for the log.
std::string excerpt(const std::string& text, size_t limit) {
    return text.size() <= limit ? text : text.substr(0, limit) + "...";
}

// Reads the key and value pairs that follow `first` (a <key> element or what precedes one) into
// `file`. When the parse stopped at an error, every pair is whole except perhaps the last one,
// which a cut may have shortened ("<integer>12" of "<integer>1234</integer>"): it is left out.
// Progress the game could never have made is damaged, and dropped like a value of no type.
void readPairs(pugi::xml_node first, bool parsed, StoreFile* file) {
    for (pugi::xml_node key = first.name() == std::string("key") ? first : first.next_sibling("key"); key;
         key = key.next_sibling("key")) {
        pugi::xml_node value = key.next_sibling();
        if (!value) break;
        if (!parsed && !value.next_sibling()) break;
        Number number;
        const std::string type = value.name();
        const char* text = value.text().get();
        bool ok = true;
        if (type == "true" || type == "false") {
            number.kind = Number::Kind::Bool;
            number.integer = type == "true";
        } else if (type == "integer") {
            number.kind = Number::Kind::Integer;
            ok = parseInteger(text, &number.integer);
        } else if (type == "real") {
            number.kind = Number::Kind::Real;
            ok = parseReal(text, &number.real);
        } else {
            ok = false;
        }
        const bool outOfRange = ok && !acceptable(key.text().get(), number);
        if (ok && !outOfRange) {
            file->values[key.text().get()] = number;
            continue;
        }
        if (file->dropped++ == 0) {
            file->firstDropped = excerpt(key.text().get()) + ": <" + excerpt(type) + ">" + excerpt(text);
            if (outOfRange) file->firstDropped += ", out of its range";
        }
        if (file->droppedKeys.size() < kMostDroppedNamed)
            file->droppedKeys.push_back(excerpt(key.text().get()));
    }
}

// Why `path`, which exists, cannot be opened for reading.
std::string whyUnreadable(const std::string& path, int error) {
    struct stat target {};
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ::stat(path.c_str(), &target) != 0)
        return "it is a link to " + std::string(error == ENOENT ? "nothing" : std::strerror(error));
    if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
        return S_ISDIR(target.st_mode) ? "it is a directory" : "it is not a regular file";
    return std::strerror(error);
}

// The progress pairs of a store past the read bound, wherever they stand in it: the file is
// read again from its start in pieces, and only the text of one pair at a time is kept, so
// memory stays bounded whatever the file's size. Each progress key read replaces what an
// earlier one of the same name held, as in a whole read. The scan ends with the document
// ("</plist>"), or at a NUL byte, which no XML document holds: what follows is not the store's.
// Comments, CDATA sections and processing instructions are skipped, so that no pair inside
// them counts.
// `head` holds the first bytes of the file, read already: only what follows them is read.
void scanProgressPairs(int fd, const std::string& head, StoreFile* file) {
    // Far longer than any key the game ranks or any number's text.
    constexpr size_t kLongestToken = 4096;
    std::string buffer;
    size_t pos = 0;
    off_t offset = 0;
    bool end = false, finished = false;
    std::string skipUntil;
    std::string key;
    bool haveKey = false;
    bool headTaken = false;
    char chunk[65536];
    // Called at every '<' of a file of any size: no call into the library per tag.
    auto startsWith = [&](std::string_view text) {
        return buffer.size() - pos >= text.size() &&
               std::memcmp(buffer.data() + pos, text.data(), text.size()) == 0;
    };
    // The text between `open` at pos and `close`; false while it is not all in the buffer yet.
    auto element = [&](std::string_view open, const char* close, std::string* text, bool* tooLong) {
        const size_t from = pos + open.size();
        const size_t at = buffer.find(close, from);
        *tooLong = false;
        if (at == std::string::npos) {
            if (buffer.size() - pos > kLongestToken || end) {
                *tooLong = true;
                skipUntil = close;
                pos = from;
            }
            return false;
        }
        *text = buffer.substr(from, at - from);
        pos = at + std::strlen(close);
        return true;
    };
    while (!finished) {
        buffer.erase(0, pos);
        pos = 0;
        if (!headTaken) {
            headTaken = true;
            const size_t nul = head.find('\0');
            buffer.append(head, 0, nul);
            offset = static_cast<off_t>(head.size());
            if (nul != std::string::npos) end = true;
        }
        const ssize_t n = end ? 0 : ::pread(fd, chunk, sizeof chunk, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            end = true;
        } else {
            offset += n;
            const void* nul = std::memchr(chunk, '\0', static_cast<size_t>(n));
            const size_t keep =
                nul ? static_cast<size_t>(static_cast<const char*>(nul) - chunk) : static_cast<size_t>(n);
            buffer.append(chunk, keep);
            if (nul) end = true;
        }
        for (;;) {
            if (!skipUntil.empty()) {
                const size_t at = buffer.find(skipUntil, pos);
                if (at == std::string::npos) {
                    if (buffer.size() >= skipUntil.size())
                        pos = std::max(pos, buffer.size() - skipUntil.size() + 1);
                    break;
                }
                pos = at + skipUntil.size();
                skipUntil.clear();
                continue;
            }
            const size_t open = buffer.find('<', pos);
            if (open == std::string::npos) {
                pos = buffer.size();
                break;
            }
            pos = open;
            if (buffer.size() - pos < 10 && !end) break;
            std::string text;
            bool tooLong = false;
            if (startsWith("<!--")) {
                skipUntil = "-->";
                pos += 4;
            } else if (startsWith("<![CDATA[")) {
                skipUntil = "]]>";
                pos += 9;
            } else if (startsWith("<?")) {
                skipUntil = "?>";
                pos += 2;
            } else if (startsWith("</plist>")) {
                finished = true;
                break;
            } else if (startsWith("<key>")) {
                if (!element("<key>", "</key>", &text, &tooLong)) {
                    haveKey = false;
                    if (tooLong) continue;
                    break;
                }
                key = text;
                haveKey = true;
            } else if (haveKey && (startsWith("<integer>") || startsWith("<real>"))) {
                const bool integer = startsWith("<integer>");
                if (!element(integer ? "<integer>" : "<real>", integer ? "</integer>" : "</real>", &text,
                             &tooLong)) {
                    // Read again whole with the next piece, still the key's value.
                    if (!tooLong) break;
                    haveKey = false;
                    continue;
                }
                haveKey = false;
                Number number;
                number.kind = integer ? Number::Kind::Integer : Number::Kind::Real;
                const bool ok = integer ? parseInteger(text.c_str(), &number.integer)
                                        : parseReal(text.c_str(), &number.real);
                if (ok && isProgress(key, number) && acceptable(key, number)) file->values[key] = number;
            } else if (haveKey && (startsWith("<true/>") || startsWith("<false/>"))) {
                haveKey = false;
                Number number;
                number.kind = Number::Kind::Bool;
                number.integer = startsWith("<true/>");
                pos += number.integer ? 7 : 8;
                if (isProgress(key, number) && acceptable(key, number)) file->values[key] = number;
            } else {
                // Any other element ends the pair: a key followed by anything but a number holds
                // none.
                if (!startsWith("<dict>") && !startsWith("</dict>") && !startsWith("<plist")) haveKey = false;
                skipUntil = ">";
                pos += 1;
            }
        }
        if (end) finished = true;
    }
}

// Reads the property list at `path`, at most kMaxStoreBytes of it. A damaged file gives what
// can still be read: pugixml keeps the part of the tree parsed before an error. An intact
// document followed by anything else (zeros a crash left, junk) is read whole and what follows
// is ignored.
StoreFile readStoreFile(const std::string& path) {
    StoreFile file;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        // A missing file or folder is the one way a store is not there; anything else (a folder
        // the player may not search) is a store that cannot be read.
        file.exists = errno != ENOENT && errno != ENOTDIR;
        if (file.exists) file.whyUnreadable = std::strerror(errno);
        return file;
    }
    file.exists = true;
    const int fd = gxOpenRegularFile(path, O_RDONLY);
    if (fd < 0) {
        file.whyUnreadable = whyUnreadable(path, errno);
        return file;
    }
    file.readable = true;
    // Closed on every way out.
    std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* open) {
        ::close(*open);
        delete open;
    });
    char buffer[65536];
    while (file.bytes.size() <= kMaxStoreBytes) {
        const size_t want = std::min(sizeof buffer, kMaxStoreBytes + 1 - file.bytes.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            file.readable = false;
            file.whyUnreadable = std::strerror(errno);
        }
        if (n <= 0) break;
        file.bytes.append(buffer, static_cast<size_t>(n));
    }
    if (!file.readable) {
        file.bytes.clear();
        return file;
    }
    file.checkedUnder = checksGeneration();
    if (file.bytes.size() > kMaxStoreBytes) {
        file.oversized = true;
        file.bytes.resize(kMaxStoreBytes);
    }
    pugi::xml_document doc;
    StoreFile scanned;
    bool parsed = !file.oversized && doc.load_buffer(file.bytes.data(), file.bytes.size());
    if (!parsed) {
        const size_t end = file.bytes.find("</plist>");
        pugi::xml_document head;
        if (end != std::string::npos && head.load_buffer(file.bytes.data(), end + 8) &&
            head.child("plist").child("dict")) {
            doc.reset(head);
            parsed = file.trailing = true;
        } else {
            // Of a store past the bound that is no whole document within it, every progress
            // pair counts, wherever it stands: scanned once, from the bytes read on.
            if (file.oversized) scanProgressPairs(fd, file.bytes, &scanned);
            // Of a file past the bound only the first half counts, so that the store recovered
            // from it fits the bound again when it is written.
            if (file.oversized) file.bytes.resize(kMaxStoreBytes / 2);
            doc.load_buffer(file.bytes.data(), file.bytes.size());
        }
    }
    pugi::xml_node plist = doc.child("plist");
    file.owner = plist.attribute("store").as_string();
    file.counter = plist.attribute("counter").as_ullong();
    file.id = plist.attribute("id").as_string();
    pugi::xml_node dict = plist.child("dict");
    file.intact = parsed && dict;
    readPairs(dict.first_child(), parsed, &file);
    for (auto& [key, number] : scanned.values) file.values[key] = number;
    return file;
}

// Where the bytes of the store at `path` live: the file a link leads to, so that a save
// replaces that file and keeps the link; `path` itself otherwise (or when the link leads
// nowhere).
std::string resolvedStore(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string target(real);
    std::free(real);
    return target;
}

// The store at `path` as waiting files name it: the real path of the file its saves replace, the
// same however the store is reached (through a link to it or to a folder above it).
std::string storeIdentityOf(const std::string& path) {
    const std::string target = resolvedStore(path);
    if (target != path) return target;
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return path;
    char* real = ::realpath(path.substr(0, slash + 1).c_str(), nullptr);
    if (!real) return path;
    std::string identity = std::string(real) + path.substr(slash);
    std::free(real);
    return identity;
}

// A new store's identity: 128 random bits.
std::string newStoreId() {
    std::random_device random;
    char text[40];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", random(), random(), random(), random());
    return text;
}

FolderLock::FolderLock(const std::string& path, int maxWaitMs) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A folder that takes no new file may still hold the lock file.
        const int cannotCreate = errno;
        fd_ = ::open(path.c_str(), O_RDONLY | kFlags);
        if (fd_ < 0 && errno == ENOENT) errno = cannotCreate;
    }
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        why_ = "its lock file " + path + " cannot be used (" +
               (fd_ < 0 ? (errno == ELOOP ? std::string("it is a link") : std::strerror(errno))
                : S_ISDIR(info.st_mode) ? std::string("it is a directory")
                                        : std::string("it is not a regular file")) +
               ")";
        state_ = State::Unusable;
        return;
    }
    const int maxWaits = maxWaitMs * 1000 / kWaitMicroseconds;
    for (int waited = 0; ::flock(fd_, LOCK_EX | LOCK_NB) != 0; ++waited) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            why_ = "its lock file " + path + " cannot be locked (" + std::strerror(errno) + ")";
            state_ = State::Unusable;
            return;
        }
        if (waited >= maxWaits) {
            why_ = "another game holds its lock " + path;
            state_ = State::Busy;
            return;
        }
        ::usleep(kWaitMicroseconds);
    }
    state_ = State::Held;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

// The lock of the store at `path`: beside the file its saves replace.
std::string lockPathOf(const std::string& path) {
    return resolvedStore(path) + ".lock";
}

}  // namespace storefile
}  // namespace gx
