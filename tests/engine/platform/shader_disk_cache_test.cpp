#include "engine/platform/shader_disk_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/full_disk.h"

using gx::GxShaderDiskCache;

namespace {

const char* const kCacheVariables[] = {"MESA_SHADER_CACHE_DISABLE",   "MESA_GLSL_CACHE_DISABLE",
                                       "MESA_SHADER_CACHE_DIR",       "MESA_GLSL_CACHE_DIR",
                                       "MESA_DISK_CACHE_SINGLE_FILE", "XDG_CACHE_HOME"};

// Sets the driver's variables for one case and puts the process's own back afterwards.
class CacheEnvironment {
public:
    explicit CacheEnvironment(const std::vector<std::pair<const char*, const char*>>& values) {
        for (const char* name : kCacheVariables) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        for (const auto& [name, value] : values) setenv(name, value, 1);
    }
    ~CacheEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(ShaderDiskCache, TheFolderIsTheOneTheDriverPicks) {
    const struct {
        std::vector<std::pair<const char*, const char*>> variables;
        std::string folder;
    } cases[] = {
        {{{"XDG_CACHE_HOME", "/c"}}, "/c/mesa_shader_cache"},
        {{{"XDG_CACHE_HOME", "/c"}, {"MESA_SHADER_CACHE_DIR", "/m"}}, "/m/mesa_shader_cache"},
        {{{"XDG_CACHE_HOME", "/c"}, {"MESA_GLSL_CACHE_DIR", "/g"}}, "/g/mesa_shader_cache"},
        {{{"XDG_CACHE_HOME", "/c"}, {"MESA_DISK_CACHE_SINGLE_FILE", "1"}}, "/c/mesa_shader_cache_sf"},
        {{{"XDG_CACHE_HOME", "/c"}, {"MESA_SHADER_CACHE_DISABLE", "true"}}, ""},
        {{{"XDG_CACHE_HOME", "/c"}, {"MESA_GLSL_CACHE_DISABLE", "yes"}}, ""},
        {{{"XDG_CACHE_HOME", "/c"}, {"MESA_SHADER_CACHE_DISABLE", "false"}}, "/c/mesa_shader_cache"},
    };
    for (const auto& c : cases) {
        CacheEnvironment environment(c.variables);
        EXPECT_EQ(GxShaderDiskCache::folder(), c.folder) << c.variables.back().first;
    }
    // Without any of them, the user's home folder from the password database.
    CacheEnvironment none(std::vector<std::pair<const char*, const char*>>{});
    const std::string folder = GxShaderDiskCache::folder();
    EXPECT_EQ(folder.substr(folder.size() - std::string("/.cache/mesa_shader_cache").size()),
              "/.cache/mesa_shader_cache");
}

// On a disk with no room the cache is turned off before the driver maps its index there; an
// index an earlier run wrote out in full takes no new room and is left on; a disk with room keeps
// the cache. Each case in a child of its own: the full disk is a mount in the child's namespace.
TEST(ShaderDiskCache, IsTurnedOffOnlyWhereItsIndexWouldFindNoRoom) {
    char pattern[] = "/tmp/shader-cache-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const struct {
        const char* name;
        bool fullDisk;
        bool indexWritten;
        bool turnedOff;
    } cases[] = {
        {"room", false, false, false},
        {"full disk", true, false, true},
        {"full disk, index written before", true, true, false},
    };
    for (const auto& c : cases) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child leaves with _exit: exit handlers the GL driver may have registered in this
            // process crash in a forked copy.
            std::string why;
            kxtest::FullDisk disk;
            if (c.fullDisk && !disk.mountOver(root, &why)) _exit(77);
            const std::string cache = root + "/cache";
            ::mkdir(cache.c_str(), 0755);
            ::mkdir((cache + "/mesa_shader_cache").c_str(), 0755);
            if (c.indexWritten) {
                const int fd = ::open((cache + "/mesa_shader_cache/index").c_str(), O_WRONLY | O_CREAT, 0644);
                const std::string block(64 * 1024, '\0');
                if (fd < 0 || ::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
                    _exit(2);
                ::close(fd);
            }
            if (c.fullDisk) disk.fill();
            CacheEnvironment environment(
                std::vector<std::pair<const char*, const char*>>{{"XDG_CACHE_HOME", cache.c_str()}});
            const GxShaderDiskCache::Check check = GxShaderDiskCache::keepOffAFullDisk();
            const char* off = std::getenv("MESA_SHADER_CACHE_DISABLE");
            const bool turnedOff = off && std::string(off) == "true";
            _exit(check.turnedOff == c.turnedOff && turnedOff == c.turnedOff &&
                          check.folder == cache + "/mesa_shader_cache"
                      ? 0
                      : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        if (WEXITSTATUS(status) == 77) {
            std::filesystem::remove_all(root);
            GTEST_SKIP() << "no tmpfs can be mounted here";
        }
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
    }
    std::filesystem::remove_all(root);
}
