/*
 * Exercises the shared file-utilities object through FilesTest. It covers how search paths and
 * resolution directories are normalised and combined into a lookup, how found names are cached,
 * and how the filename lookup dictionary renames requests. It also covers reading whole files and
 * single zip entries, and writing a dictionary back to disk. Each test gets fresh bundle and data
 * folders from the fixture, whose teardown purges the singleton, so search settings and cached
 * lookups do not carry over. Archives come from the tools' zip writer, which can also forge bad
 * entries, such as one that announces more bytes than it holds.
 */
#include "engine/base/files/file_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/dictionary.h"
#include "engine/base/string.h"
#include "tests/engine/base/files/files_fixture.h"
#include "tools/plist_writer.h"
#include "tools/zip_writer.h"

using gx::GxFileUtils;
using kxtools::PlistValue;
using Strings = std::vector<std::string>;

namespace kxtest {
namespace {

// An empty subclass that gives these tests their own suite name over the shared fixture.
class FileUtilsTest : public FilesTest {};

TEST_F(FileUtilsTest, SearchPathsAreNormalisedAndEndWithTheRoot) {
    struct Case {
        Strings given;
        Strings expected;
    };
    // Each non-empty entry gains a trailing slash. The empty root entry is appended only when the
    // list lacks it, so {"", "a"} keeps the root first and gets no second one. An empty list
    // becomes just {""}.
    const Case cases[] = {
        {{"a", "b/"}, {"a/", "b/", ""}},
        {{"", "a"}, {"", "a/"}},
        {{"/abs/dir"}, {"/abs/dir/", ""}},
        {{}, {""}},
    };
    for (const Case& c : cases) {
        files()->setSearchPaths(c.given);
        EXPECT_EQ(files()->getSearchPaths(), c.expected);
    }

    // addSearchPath appends after the root entry: {"a"} is stored as {"a/", ""}, so "c/" ends up
    // behind the root.
    files()->setSearchPaths({"a"});
    files()->addSearchPath("c");
    EXPECT_EQ(files()->getSearchPaths(), (Strings{"a/", "", "c/"}));
    // Removal takes the stored, slash-ended form. Removing an entry that is not there changes
    // nothing.
    files()->removeSearchPath("a/");
    files()->removeSearchPath("not-there");
    EXPECT_EQ(files()->getSearchPaths(), (Strings{"", "c/"}));
}

TEST_F(FileUtilsTest, ResolutionOrderEndsWithTheEmptyEntry) {
    EXPECT_EQ(files()->getSearchResolutionsOrder(), (Strings{""}));
    // The resolution setter normalises like the search-path setter: a slash is added and the root
    // entry appended unless it is already present.
    files()->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(files()->getSearchResolutionsOrder(), (Strings{"hd/", ""}));
    files()->setSearchResolutionsOrder({"", "hd/"});
    EXPECT_EQ(files()->getSearchResolutionsOrder(), (Strings{"", "hd/"}));
    files()->setSearchResolutionsOrder({});
    EXPECT_EQ(files()->getSearchResolutionsOrder(), (Strings{""}));
    // Unlike the setter, the adder is expected to append the name as given, without adding a
    // slash.
    files()->addSearchResolutionsOrder("sd");
    EXPECT_EQ(files()->getSearchResolutionsOrder(), (Strings{"", "sd"}));
}

TEST_F(FileUtilsTest, SearchPathsOuterResolutionsInnerBundleRootLast) {
    std::string rootCopy = addResource("ball.png");
    std::string largeCopy = addResource("GraphicsLarge/ball.png");
    std::string commonHd = addResource("GraphicsCommon/hd/ball.png");
    std::string nested = addResource("GraphicsLarge/ui/hd/button.png");

    // The search path is the outer loop and the resolution the inner one. GraphicsCommon is tried
    // with "hd/" and then the root before GraphicsLarge is reached, so GraphicsCommon/hd/ball.png
    // wins over GraphicsLarge/ball.png.
    files()->setSearchPaths({"GraphicsCommon", "GraphicsLarge", "FontsLarge"});
    files()->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(files()->fullPathForFilename("ball.png"), commonHd);
    // The directory part of the name goes between the search path and the resolution.
    EXPECT_EQ(files()->fullPathForFilename("ui/button.png"), nested);

    // With no resolutions, GraphicsCommon/ball.png does not exist, so the second search path,
    // GraphicsLarge, supplies the match.
    files()->setSearchResolutionsOrder({});
    EXPECT_EQ(files()->fullPathForFilename("ball.png"), largeCopy);
    // FontsLarge holds nothing, so the root entry appended after it finds the copy at the top of
    // the bundle.
    files()->setSearchPaths({"FontsLarge"});
    EXPECT_EQ(files()->fullPathForFilename("ball.png"), rootCopy);
}

TEST_F(FileUtilsTest, FoundNamesAreCachedUntilASetterAndMissingNamesNever) {
    std::string path = addResource("level.xml");
    // The first lookup stores the resolved path under the requested name.
    EXPECT_EQ(files()->fullPathForFilename("level.xml"), path);
    std::filesystem::remove(path);
    // The file has been deleted, but the cached path still comes back: the cache is not checked
    // against the disk.
    EXPECT_EQ(files()->fullPathForFilename("level.xml"), path);
    files()->setSearchPaths({});
    // Any setter empties the cache. An unresolved name is returned unchanged rather than as an
    // error.
    EXPECT_EQ(files()->fullPathForFilename("level.xml"), "level.xml");

    // Not found, not cached: a search path added later still finds it.
    EXPECT_EQ(files()->fullPathForFilename("late.png"), "late.png");
    std::string late = addResource("Late/late.png");
    files()->addSearchPath("Late");
    // A miss is not cached, so the search path added afterwards is consulted on the next call.
    EXPECT_EQ(files()->fullPathForFilename("late.png"), late);
}

TEST_F(FileUtilsTest, AbsolutePathsComeBackUnchanged) {
    // An absolute name is returned as given, whether or not the file exists.
    EXPECT_EQ(files()->fullPathForFilename("/no/such/file.png"), "/no/such/file.png");
    std::string absolute = temp.write("outside/file.txt", "x");
    // Search paths may be absolute; they are then used as they are, not joined to the bundle.
    files()->setSearchPaths({temp.path() + "/outside"});
    EXPECT_EQ(files()->fullPathForFilename("file.txt"), absolute);
    EXPECT_TRUE(files()->isFileExist(absolute));
    EXPECT_FALSE(files()->isFileExist(""));
    // A relative name is checked against the bundle, where no ball.png exists yet; after
    // addResource the same kind of check succeeds.
    EXPECT_FALSE(files()->isFileExist("ball.png"));
    addResource("sub/ball.png");
    EXPECT_TRUE(files()->isFileExist("sub/ball.png"));
}

TEST_F(FileUtilsTest, LookupDictionaryRenamesAndCachesUnderTheRequestedName) {
    std::string renamed = addResource("ball-v2.png");
    // Only lookup.plist has version 1 under "metadata". The other two files try a different
    // version and no "metadata" at all.
    addResource("lookup.plist",
                kxtools::plistXml(PlistValue::dict(
                    {{"metadata", PlistValue::dict({{"version", PlistValue::integerValue(1)}})},
                     {"filenames", PlistValue::dict({{"ball.png", PlistValue::string("ball-v2.png")},
                                                     {"empty.png", PlistValue::string("")}})}})));
    addResource("lookup-v2.plist",
                kxtools::plistXml(PlistValue::dict(
                    {{"metadata", PlistValue::dict({{"version", PlistValue::integerValue(2)}})},
                     {"filenames", PlistValue::dict({})}})));
    addResource("lookup-bare.plist",
                kxtools::plistXml(PlistValue::dict({{"filenames", PlistValue::dict({})}})));

    files()->loadFilenameLookupDictionaryFromFile("lookup.plist");
    EXPECT_EQ(files()->getNewFilename("ball.png"), "ball-v2.png");
    // A mapping to the empty string counts as no rename, and the requested name is kept.
    EXPECT_EQ(files()->getNewFilename("empty.png"), "empty.png");
    EXPECT_EQ(files()->getNewFilename("other.png"), "other.png");
    // The rename is applied before resolving, so "ball.png" resolves to the bundle's ball-v2.png.
    EXPECT_EQ(files()->fullPathForFilename("ball.png"), renamed);

    // Other versions and a missing "metadata" leave the installed dictionary alone.
    files()->loadFilenameLookupDictionaryFromFile("lookup-v2.plist");
    files()->loadFilenameLookupDictionaryFromFile("lookup-bare.plist");
    // A missing file, like the rejected ones before it, leaves the installed dictionary untouched.
    files()->loadFilenameLookupDictionaryFromFile("missing.plist");
    EXPECT_EQ(files()->getNewFilename("ball.png"), "ball-v2.png");

    files()->setFilenameLookupDictionary(nullptr);
    EXPECT_EQ(files()->getNewFilename("ball.png"), "ball.png");
    // With no dictionary, and no ball.png in the bundle, the plain name comes back. So the setter
    // also dropped the path cached for "ball.png" under the old dictionary.
    EXPECT_EQ(files()->fullPathForFilename("ball.png"), "ball.png");
}

TEST_F(FileUtilsTest, FullPathFromRelativeFileKeepsTheRelativeFilesDirectory) {
    // Everything up to the last slash of the relative file is prepended. With no slash, the name
    // comes back alone.
    EXPECT_STREQ(files()->fullPathFromRelativeFile("tex.png", "/a/b/sheet.plist"), "/a/b/tex.png");
    EXPECT_STREQ(files()->fullPathFromRelativeFile("tex.png", "sheet.plist"), "tex.png");
}

TEST_F(FileUtilsTest, WritablePathIsTheDataDirectory) {
    std::string writable = files()->getWritablePath();
    // Built from the XDG_DATA_HOME the fixture sets, plus "krullex4/"; the folder exists after the
    // call.
    EXPECT_EQ(writable, temp.path() + "/data/krullex4/");
    EXPECT_TRUE(std::filesystem::is_directory(writable));
}

TEST_F(FileUtilsTest, GetFileDataReadsRegularFilesOnly) {
    // An embedded NUL and a 0xff byte show that the read is binary and that the length comes from
    // the size output, not from a terminator.
    addResource("data.bin", std::string("a\0b\xff", 4));
    addResource("empty.bin", "");
    std::filesystem::create_directories(bundle() + "/folder.png");

    // Preset to a non-zero value so the failure cases prove the size is reset to 0.
    unsigned long size = 99;
    std::unique_ptr<unsigned char[]> data(files()->getFileData("data.bin", "rb", &size));
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), size), std::string("a\0b\xff", 4));

    // An empty file gives a non-null buffer of size 0, which tells it apart from a failed read.
    data.reset(files()->getFileData("empty.bin", "rb", &size));
    EXPECT_TRUE(data);
    EXPECT_EQ(size, 0u);

    // A directory is refused even when its name looks like a file's.
    for (const char* name : {"missing.bin", "folder.png"}) {
        size = 99;
        data.reset(files()->getFileData(name, "rb", &size));
        EXPECT_FALSE(data) << name;
        EXPECT_EQ(size, 0u) << name;
    }
}

TEST_F(FileUtilsTest, GetFileDataFromZipReadsOneEntryByExactName) {
    std::string big(100000, 'z');
    std::string archive = temp.file("pack.zip");
    // The third field chooses deflate over storing. The fourth overrides the size the entry
    // announces: short.bin claims 64 bytes but holds 10.
    kxtools::writeZip(archive, {{"dir/Stored.txt", "stored bytes", false, {}},
                                {"deflated.bin", big, true, {}},
                                {"empty", "", true, {}},
                                {"short.bin", "only ten b", false, 64u}});

    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(
        files()->getFileDataFromZip(archive.c_str(), "dir/Stored.txt", &size));
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), size), "stored bytes");
    data.reset(files()->getFileDataFromZip(archive.c_str(), "deflated.bin", &size));
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), size), big);
    data.reset(files()->getFileDataFromZip(archive.c_str(), "empty", &size));
    EXPECT_TRUE(data);
    EXPECT_EQ(size, 0u);

    std::string notZip = temp.write("plain.zip", "not an archive");
    struct Bad {
        const char* archive;
        const char* entry;
    };
    // Every row must yield null and set the size to 0. The rows cover a wrong-case name, an absent
    // entry, a short entry, null or empty arguments, a file that is not an archive, and a path
    // that does not exist.
    const Bad bad[] = {
        {archive.c_str(), "dir/stored.txt"},                                  // names match case-sensitively
        {archive.c_str(), "missing"},        {archive.c_str(), "short.bin"},  // announces 64 bytes, holds 10
        {archive.c_str(), nullptr},          {nullptr, "deflated.bin"},        {"", "deflated.bin"},
        {notZip.c_str(), "deflated.bin"},    {"/no/such.zip", "deflated.bin"},
    };
    for (const Bad& b : bad) {
        size = 99;
        data.reset(files()->getFileDataFromZip(b.archive, b.entry, &size));
        EXPECT_FALSE(data) << (b.entry ? b.entry : "(null)");
        EXPECT_EQ(size, 0u);
    }
}

// The size an entry announces is checked against the cap and against what its compressed bytes
// can hold before anything is allocated for it.
TEST_F(FileUtilsTest, GetFileDataFromZipRefusesImplausibleSizesBeforeAllocating) {
    std::string archive = temp.file("bomb.zip");
    // 0xF0000000 is 4026531840 announced bytes against the 4 stored bytes of "tiny", which is the
    // pair the log line below must name.
    kxtools::writeZip(archive, {{"huge.bin", "tiny", false, 0xF0000000u}});
    unsigned long size = 99;
    testing::internal::CaptureStdout();
    std::unique_ptr<unsigned char[]> data(files()->getFileDataFromZip(archive.c_str(), "huge.bin", &size));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(data);
    EXPECT_EQ(size, 0u);
    EXPECT_NE(log.find("huge.bin"), std::string::npos) << log;
    EXPECT_NE(log.find("announces 4026531840 bytes from 4 compressed"), std::string::npos) << log;
}

// Central-directory records with a full extra field of empty four-byte records: minizip walks
// every record of every entry it passes on its way to the one asked for, seeking between them.
// The entry after them reads back whole, as does a stored entry larger than the reader's window
// and a deflated one read across window boundaries.
TEST_F(FileUtilsTest, GetFileDataFromZipReadsPastLargeExtraFields) {
    std::string extra;
    // 16383 records of 4 bytes make 65532 bytes, just under the 65535 that a 16-bit field length
    // allows.
    for (int i = 0; i < 16383; ++i) extra += std::string("\xfe\xca\0\0", 4);
    std::vector<kxtools::ZipEntry> entries;
    // Eight one-byte padding entries, each carrying the same extra field, sit ahead of the real
    // ones, so every lookup must walk past them.
    for (int i = 0; i < 8; ++i) entries.push_back({"pad" + std::to_string(i), "x", false, {}});
    std::string stored(600000, '\0');
    // Byte i is i*31 mod 251. The pattern repeats only every 251 bytes, so data read from a wrong
    // offset does not compare equal by chance.
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<char>(i * 31 % 251);
    entries.push_back({"stored.bin", stored, false, {}});
    entries.push_back({"deflated.bin", stored, true, {}});
    entries.push_back({"last.txt", "found", true, {}});
    std::string archive = temp.file("extra.zip");
    kxtools::writeZip(archive, entries, extra);

    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(files()->getFileDataFromZip(archive.c_str(), "last.txt", &size));
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), size), "found");
    for (const char* name : {"stored.bin", "deflated.bin"}) {
        data.reset(files()->getFileDataFromZip(archive.c_str(), name, &size));
        ASSERT_TRUE(data) << name;
        EXPECT_TRUE(std::string(reinterpret_cast<char*>(data.get()), size) == stored) << name;
    }
    // Padding runs from pad0 to pad7, so pad9 forces a walk through the whole central directory
    // and must still end in null.
    data.reset(files()->getFileDataFromZip(archive.c_str(), "pad9", &size));
    EXPECT_FALSE(data);
}

// An archive cut short inside its central directory, or inside an entry's data, yields nothing.
TEST_F(FileUtilsTest, GetFileDataFromZipRefusesTruncatedArchives) {
    std::string payload(300000, 'q');
    std::string archive = temp.file("whole.zip");
    kxtools::writeZip(archive, {{"a.bin", payload, false, {}}, {"b.txt", "bee", false, {}}});
    std::ifstream in(archive, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Dropping 10 bytes cuts into the 22-byte end-of-directory record, and dropping 60 cuts into
    // the central directory. Keeping 150000 stops inside a.bin's 300000 stored bytes. Keeping 30
    // leaves no more than the first entry's fixed local header. Both names must fail in every
    // case.
    for (size_t keep : {bytes.size() - 10, bytes.size() - 60, size_t{150000}, size_t{30}}) {
        std::string cut = temp.write("cut.zip", bytes.substr(0, keep));
        for (const char* name : {"a.bin", "b.txt"}) {
            unsigned long size = 99;
            std::unique_ptr<unsigned char[]> data(files()->getFileDataFromZip(cut.c_str(), name, &size));
            EXPECT_FALSE(data) << name << " kept " << keep;
            EXPECT_EQ(size, 0u);
        }
    }
}

TEST_F(FileUtilsTest, WriteToFileReportsTheOutcomeAndReplacesWhole) {
    gx::GxDictionary* dict = gx::GxDictionary::create();
    dict->setObject(gx::GxString::create("1"), "level");

    std::string target = temp.file("progress.plist");
    // The old contents are there to show that the write replaces the whole file, not just its
    // start.
    temp.write("progress.plist", "old contents");
    EXPECT_TRUE(files()->writeToFile(dict, target));
    // The reader returns an object the caller owns, so the custom deleter releases it when the
    // pointer goes.
    std::unique_ptr<gx::GxDictionary, void (*)(gx::GxDictionary*)> back(
        files()->createGxDictionaryWithContentsOfFile(target), [](gx::GxDictionary* d) { d->release(); });
    ASSERT_TRUE(back);
    EXPECT_EQ(back->valueForKey("level")->getString(), "1");
    // Nothing but the target is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 1);

    // The write fails when the target's folders do not exist.
    EXPECT_FALSE(files()->writeToFile(dict, temp.file("no/such/dir/progress.plist")));
    EXPECT_FALSE(files()->writeToFile(nullptr, target));
}

}  // namespace
}  // namespace kxtest
