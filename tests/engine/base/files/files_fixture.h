// A bundle directory and private data and caches directories for one test, with the engine's
// file singletons and autorelease pool torn down afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/base/autorelease_pool.h"
#include "engine/base/files/file_utils.h"
#include "engine/base/files/user_default.h"
#include "tests/support/temp_dir.h"

namespace kxtest {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("KRULLEX4_RESOURCES", bundle().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (temp.path() + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (temp.path() + "/cache").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (temp.path() + "/state").c_str(), 1);
    }

    void TearDown() override {
        gx::GxUserDefault::purgeSharedUserDefault();
        gx::GxFileUtils::purgeFileUtils();
        gx::GxPoolManager::purgePoolManager();
    }

    std::string bundle() const { return temp.path() + "/bundle"; }
    // Writes a file into the bundle and returns its full path.
    std::string addResource(const std::string& relative, const std::string& bytes = "x") const {
        return temp.write("bundle/" + relative, bytes);
    }

    gx::GxFileUtils* files() const { return gx::GxFileUtils::sharedFileUtils(); }

    TempDir temp;
};

}  // namespace kxtest
