#include "engine/base/files/user_default.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/engine/base/files/files_fixture.h"

using gx::GxUserDefault;

namespace kxtest {
namespace {

class UserDefaultTest : public FilesTest {
protected:
    GxUserDefault* defaults() { return GxUserDefault::sharedUserDefault(); }
    std::string legacyPath() const { return temp.path() + "/cache/krullex4/UserDefault.xml"; }
    void writeLegacy(const std::string& xml) const { temp.write("cache/krullex4/UserDefault.xml", xml); }
    std::string legacy() const { return readFile(legacyPath()); }
};

TEST_F(UserDefaultTest, DefaultsUntilSetThenTheValueConvertedLikeANumber) {
    EXPECT_EQ(defaults()->getIntegerForKey("never"), 0);
    EXPECT_EQ(defaults()->getIntegerForKey("never", -3), -3);
    EXPECT_TRUE(defaults()->getBoolForKey("never", true));
    EXPECT_FLOAT_EQ(defaults()->getFloatForKey("never", 1.5f), 1.5f);

    defaults()->setIntegerForKey("stars", 7);
    defaults()->setFloatForKey("volume", 2.75f);
    defaults()->setBoolForKey("music", true);
    defaults()->setIntegerForKey("zero", 0);

    EXPECT_EQ(defaults()->getIntegerForKey("stars"), 7);
    EXPECT_FLOAT_EQ(defaults()->getFloatForKey("stars", 0), 7.0f);
    EXPECT_TRUE(defaults()->getBoolForKey("stars"));
    EXPECT_FALSE(defaults()->getBoolForKey("zero", true));
    EXPECT_FLOAT_EQ(defaults()->getFloatForKey("volume", 0), 2.75f);
    EXPECT_EQ(defaults()->getIntegerForKey("volume"), 2);
    EXPECT_EQ(defaults()->getIntegerForKey("music"), 1);
    EXPECT_FLOAT_EQ(defaults()->getFloatForKey("music", 0), 1.0f);

    // Dropping the store saves it: the next use reads the same values back from the file.
    GxUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(defaults()->getIntegerForKey("stars"), 7);
    EXPECT_FLOAT_EQ(defaults()->getFloatForKey("volume", 0), 2.75f);
}

TEST_F(UserDefaultTest, WideIntegersKeepAllTheirBits) {
    const int64_t afterYear2038 = 4102444800;  // 2100-01-01
    defaults()->setInteger64ForKey("time", afterYear2038);
    defaults()->setInteger64ForKey("negative", -afterYear2038);
    GxUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(defaults()->getInteger64ForKey("time", 0), afterYear2038);
    EXPECT_EQ(defaults()->getInteger64ForKey("negative", 0), -afterYear2038);
    EXPECT_EQ(defaults()->getInteger64ForKey("missing", -1), -1);
    defaults()->setIntegerForKey("narrow", -5);
    EXPECT_EQ(defaults()->getInteger64ForKey("narrow", 0), -5);
}

TEST_F(UserDefaultTest, SettersWriteNothingUntilTheStoreIsFlushedThenOneFileHoldsThemAll) {
    const std::string store = temp.path() + "/data/krullex4/UserDefaults.plist";
    for (int i = 0; i < 160; ++i) defaults()->setIntegerForKey(("key" + std::to_string(i)).c_str(), i);
    EXPECT_FALSE(std::filesystem::exists(store));
    EXPECT_TRUE(GxUserDefault::flushPendingChanges());
    const std::string saved = readFile(store);
    EXPECT_NE(saved.find("<key>key159</key>"), std::string::npos);
    EXPECT_NE(saved.find("<integer>159</integer>"), std::string::npos);

    // Nothing changed: flushing again leaves the file as it is.
    std::filesystem::remove(store);
    defaults()->setIntegerForKey("key7", 7);
    EXPECT_TRUE(GxUserDefault::flushPendingChanges());
    EXPECT_FALSE(std::filesystem::exists(store));
}

TEST_F(UserDefaultTest, TemporaryFilesOfAnInterruptedSaveAreRemovedWhenTheStoreOpens) {
    const std::string dir = temp.path() + "/data/krullex4/";
    temp.write("data/krullex4/UserDefaults.plist",
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><integer>4</integer></dict></plist>");
    temp.write("data/krullex4/UserDefaults.plist.tmp-Ab12Cd", "<?xml version=\"1.0\"?><plist><di");
    temp.write("data/krullex4/UserDefaults.plist.tmp-other-name", "kept");
    temp.write("data/krullex4/Notes.tmp-Ab12Cd", "kept");
    EXPECT_EQ(defaults()->getIntegerForKey("a"), 4);
    EXPECT_FALSE(std::filesystem::exists(dir + "UserDefaults.plist.tmp-Ab12Cd"));
    EXPECT_TRUE(std::filesystem::exists(dir + "UserDefaults.plist.tmp-other-name"));
    EXPECT_TRUE(std::filesystem::exists(dir + "Notes.tmp-Ab12Cd"));
}

TEST_F(UserDefaultTest, AValueSetSurvivesAnAbruptEndOfTheProcess) {
    defaults();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        GxUserDefault::sharedUserDefault()->setIntegerForKey("level", 42);
        GxUserDefault::sharedUserDefault()->setFloatForKey("best", 0.1f);
        GxUserDefault::sharedUserDefault()->setIntegerForKey("unsaved", 1);
        GxUserDefault::sharedUserDefault()->flush();
        GxUserDefault::sharedUserDefault()->setIntegerForKey("unsaved", 2);
        ::_exit(0);  // no destructors, no flushing
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));

    // This process has not read the store yet; it loads what the child left on disk.
    EXPECT_EQ(defaults()->getIntegerForKey("level"), 42);
    EXPECT_EQ(defaults()->getFloatForKey("best", 0), 0.1f);
    // A change made after the last flush is lost with the process, the flushed one is not.
    EXPECT_EQ(defaults()->getIntegerForKey("unsaved"), 1);
    EXPECT_TRUE(std::filesystem::exists(temp.path() + "/data/krullex4/UserDefaults.plist"));
}

TEST_F(UserDefaultTest, LegacyKeysMigrateOneByOneAndTheEmptiedFileGoes) {
    writeLegacy("<?xml version=\"1.0\"?>\n<userDefaultRoot><A>3</A><B>true</B></userDefaultRoot>\n");

    EXPECT_EQ(defaults()->getIntegerForKey("A"), 3);
    EXPECT_EQ(legacy().find("<A>"), std::string::npos);
    EXPECT_NE(legacy().find("<B>true</B>"), std::string::npos);

    EXPECT_TRUE(defaults()->getBoolForKey("B"));
    EXPECT_TRUE(std::filesystem::exists(legacyPath()));
    EXPECT_EQ(legacy().find("<B>"), std::string::npos);

    // The next lookup finds a root without children and deletes the file.
    EXPECT_EQ(defaults()->getIntegerForKey("C", 9), 9);
    EXPECT_FALSE(std::filesystem::exists(legacyPath()));

    // The migrated values now come from the store.
    EXPECT_EQ(defaults()->getIntegerForKey("A"), 3);
    EXPECT_TRUE(defaults()->getBoolForKey("B"));
}

TEST_F(UserDefaultTest, LegacyTextConversions) {
    writeLegacy(
        "<root><upper>TRUE</upper><real>2.5</real><junk>abc</junk><lead>12abc</lead><flag>1</flag>"
        "<empty/><keep>5</keep></root>");
    EXPECT_FALSE(defaults()->getBoolForKey("upper", true));
    EXPECT_FLOAT_EQ(defaults()->getFloatForKey("real", 0), 2.5f);
    EXPECT_EQ(defaults()->getIntegerForKey("junk", 7), 0);
    EXPECT_EQ(defaults()->getIntegerForKey("lead"), 12);
    EXPECT_FALSE(defaults()->getBoolForKey("flag"));
    // An element without text is dropped, and the store (empty here) answers.
    EXPECT_EQ(defaults()->getIntegerForKey("empty", 4), 4);
    EXPECT_EQ(legacy().find("empty"), std::string::npos);
    // Migrated once: the store holds the converted values.
    EXPECT_FALSE(defaults()->getBoolForKey("upper", true));
    EXPECT_EQ(defaults()->getIntegerForKey("junk", 7), 0);
    EXPECT_NE(legacy().find("<keep>5</keep>"), std::string::npos);
}

TEST_F(UserDefaultTest, WritingALegacyKeyDropsItUnread) {
    writeLegacy("<root><A>3</A><B>8</B></root>");
    defaults()->setIntegerForKey("A", 11);
    EXPECT_EQ(legacy().find("<A>"), std::string::npos);
    EXPECT_NE(legacy().find("<B>8</B>"), std::string::npos);
    EXPECT_EQ(defaults()->getIntegerForKey("A"), 11);
}

TEST_F(UserDefaultTest, UnreadableLegacyFileIsLeftAloneAndTheStoreAnswers) {
    for (const char* contents : {"", "not xml at all"}) {
        writeLegacy(contents);
        defaults()->setIntegerForKey("k", 5);
        EXPECT_EQ(defaults()->getIntegerForKey("k"), 5);
        EXPECT_EQ(legacy(), contents);
    }
    // Keys match exactly, byte for byte.
    writeLegacy("<root><Key>1</Key></root>");
    EXPECT_EQ(defaults()->getIntegerForKey("key", 2), 2);
    EXPECT_EQ(defaults()->getIntegerForKey(nullptr, 6), 6);
    EXPECT_NE(legacy().find("<Key>1</Key>"), std::string::npos);
}

TEST_F(UserDefaultTest, AFailedSaveIsRetriedEvenForAnUnchangedValue) {
    // A directory where the store's file should be makes every save fail.
    std::string store = temp.path() + "/data/krullex4/UserDefaults.plist";
    std::filesystem::create_directories(store);
    defaults()->setIntegerForKey("coins", 30);
    EXPECT_FALSE(defaults()->flush());
    EXPECT_EQ(defaults()->getIntegerForKey("coins"), 30);

    std::filesystem::remove(store);
    defaults()->setIntegerForKey("coins", 30);
    EXPECT_TRUE(defaults()->flush());
    EXPECT_NE(readFile(store).find("<integer>30</integer>"), std::string::npos);
}

}  // namespace
}  // namespace kxtest
