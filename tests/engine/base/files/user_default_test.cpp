#include "engine/base/files/user_default.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/base/files/files_fixture.h"
#include "tests/support/fifo.h"
#include "tests/support/permissions.h"

using gx::GxUserDefault;

namespace kxtest {
namespace {

class UserDefaultTest : public FilesTest {
protected:
    GxUserDefault* defaults() { return GxUserDefault::sharedUserDefault(); }
    std::string legacyPath() const { return temp.path() + "/cache/krullex4/UserDefault.xml"; }
    void writeLegacy(const std::string& xml) const { temp.write("cache/krullex4/UserDefault.xml", xml); }
    std::string legacy() const { return readFile(legacyPath()); }
    std::string storePath() const { return temp.path() + "/data/krullex4/UserDefaults.plist"; }
    void writeStore(const std::string& bytes) const { temp.write("data/krullex4/UserDefaults.plist", bytes); }
    static std::string plist(const std::string& pairs) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + pairs + "</dict></plist>";
    }
};

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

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
               "<?xml version=\"1.0\"?><plist "
               "version=\"1.0\"><dict><key>a</key><integer>4</integer></dict></plist>");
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

TEST_F(UserDefaultTest, ADamagedStoreKeepsWhatItStillHoldsTakesTheRestFromTheBackupAndIsMovedAside) {
    // Two saves: the first becomes the backup generation when the second replaces it.
    char key[32];
    for (int i = 0; i < 160; ++i) {
        std::snprintf(key, sizeof key, "level_%03d", i);
        defaults()->setIntegerForKey(key, i);
    }
    defaults()->setIntegerForKey("currentLevel", 39);
    ASSERT_TRUE(defaults()->flush());
    for (int i = 0; i < 160; ++i) {
        std::snprintf(key, sizeof key, "level_%03d", i);
        defaults()->setIntegerForKey(key, 1000 + i);
    }
    defaults()->setIntegerForKey("currentLevel", 40);
    defaults()->setBoolForKey("zz_only_in_the_newest", true);
    ASSERT_TRUE(defaults()->flush());
    GxUserDefault::purgeSharedUserDefault();
    ASSERT_NE(readFile(storePath() + ".bak").find("<integer>39</integer>"), std::string::npos);

    // Cut where a real one was cut: at byte 6,733 of 7,773.
    const std::string whole = readFile(storePath());
    const std::string cut = whole.substr(0, whole.size() * 6733 / 7773);
    writeStore(cut);
    testing::internal::CaptureStdout();
    EXPECT_EQ(defaults()->getIntegerForKey("currentLevel"), 40);
    const std::string log = testing::internal::GetCapturedStdout();
    int fromTheCutFile = 0, fromTheBackup = 0;
    for (int i = 0; i < 160; ++i) {
        std::snprintf(key, sizeof key, "level_%03d", i);
        const int value = defaults()->getIntegerForKey(key, -1);
        if (value == 1000 + i) {
            ++fromTheCutFile;
        } else {
            EXPECT_EQ(value, i) << key;
            ++fromTheBackup;
        }
    }
    EXPECT_GT(fromTheCutFile, 120);
    EXPECT_GT(fromTheBackup, 0);
    // Only in the lost tail of the newest file: gone, the one price of the damage.
    EXPECT_FALSE(defaults()->getBoolForKey("zz_only_in_the_newest"));

    EXPECT_NE(log.find(storePath() + " is damaged or cut short"), std::string::npos) << log;
    // What was recovered is saved whole at once, and only then is the damaged file moved
    // aside, kept as it was under a name the log gives.
    EXPECT_EQ(readFile(storePath()), cut);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(GxUserDefault::flushPendingChanges());
    EXPECT_NE(testing::internal::GetCapturedStdout().find(storePath() + ".damaged"), std::string::npos);
    EXPECT_EQ(readFile(storePath() + ".damaged"), cut);
    GxUserDefault::purgeSharedUserDefault();
    testing::internal::CaptureStdout();
    EXPECT_EQ(defaults()->getIntegerForKey("currentLevel"), 40);
    EXPECT_EQ(defaults()->getIntegerForKey("level_000"), 1000);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(UserDefaultTest, DamageOfEveryKindNeverStartsTheStoreEmptyOverTheBackup) {
    const std::string backup = plist("<key>currentLevel</key><integer>40</integer><key>sound</key><true/>");
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"", "empty"},
        {std::string(300, '\0'), "zeroed"},
        {"<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>currentLevel</key><integer>4",
         "cut in a value"},
        {"garbage", "not a property list"},
    };
    for (const auto& [bytes, what] : damaged) {
        temp.write("data/krullex4/UserDefaults.plist.bak", backup);
        writeStore(bytes);
        testing::internal::CaptureStdout();
        EXPECT_EQ(defaults()->getIntegerForKey("currentLevel"), 40) << what;
        EXPECT_TRUE(defaults()->getBoolForKey("sound")) << what;
        GxUserDefault::purgeSharedUserDefault();
        EXPECT_NE(testing::internal::GetCapturedStdout().find("UserDefaults.plist.damaged"),
                  std::string::npos)
            << what;
        EXPECT_EQ(readFile(storePath() + ".damaged"), bytes) << what;
        EXPECT_NE(readFile(storePath()).find("<integer>40</integer>"), std::string::npos) << what;
        std::filesystem::remove(storePath());
    }
}

TEST_F(UserDefaultTest, ValuesOfAWrongTypeOrBeyondTheirWidthAreReportedOnceAndTreatedAsDamaged) {
    writeStore(
        plist("<key>name</key><string>Ada</string>"
              "<key>junk</key><integer>12abc</integer>"
              "<key>huge</key><integer>99999999999999999999</integer>"
              "<key>wide</key><integer>4294967336</integer>"
              "<key>kept</key><integer>5</integer>"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(defaults()->getIntegerForKey("name", -1), -1);
    EXPECT_EQ(defaults()->getIntegerForKey("junk", -1), -1);
    EXPECT_EQ(defaults()->getIntegerForKey("huge", -1), -1);
    // 4294967336 is 40 in its low 32 bits: a level it never reached.
    for (int read = 0; read < 3; ++read) EXPECT_EQ(defaults()->getIntegerForKey("wide", 1), 1);
    EXPECT_EQ(defaults()->getInteger64ForKey("wide", 0), 4294967336);
    EXPECT_EQ(defaults()->getIntegerForKey("kept"), 5);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("holds damaged values (3 dropped: name: <string>Ada"), std::string::npos) << log;
    EXPECT_EQ(count(log, "\"wide\" holds 4294967336, beyond 32 bits"), 1u) << log;
    EXPECT_TRUE(defaults()->flush());
    EXPECT_TRUE(std::filesystem::exists(storePath() + ".damaged"));
}

// However many values of a store are out of their range, one line says so and names them all,
// whether the check was known when the store was read or came after.
TEST_F(UserDefaultTest, EveryValueOutOfItsRangeIsNamedInOneLine) {
    std::string pairs = "<key>kept</key><integer>5</integer>";
    for (int n = 1; n <= 19; ++n) pairs += "<key>bad_" + std::to_string(n) + "</key><integer>77</integer>";
    for (const bool checkFirst : {true, false}) {
        SCOPED_TRACE(checkFirst ? "checked as read" : "checked after");
        GxUserDefault::purgeSharedUserDefault();
        std::filesystem::remove(storePath() + ".damaged");
        writeStore(plist(pairs));
        auto check = [](const std::string& key, double) { return key.rfind("bad_", 0) != 0; };
        GxUserDefault::setValueCheck(nullptr);
        testing::internal::CaptureStdout();
        if (checkFirst) GxUserDefault::setValueCheck(check);
        EXPECT_EQ(defaults()->getIntegerForKey("kept"), 5);
        if (!checkFirst) GxUserDefault::setValueCheck(check);
        EXPECT_EQ(defaults()->getIntegerForKey("bad_7", -1), -1);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(count(log, "bad_"), 19u) << log;
        EXPECT_EQ(count(log, "\n"), 1u) << log;
    }
    GxUserDefault::setValueCheck(nullptr);
}

TEST_F(UserDefaultTest, TheNewerStoreWinsOverAStaleLegacyFile) {
    writeStore(plist("<key>currentLevel</key><integer>40</integer>"));
    writeLegacy("<root><currentLevel>2</currentLevel><music>true</music></root>");
    EXPECT_EQ(defaults()->getIntegerForKey("currentLevel"), 40);
    EXPECT_EQ(legacy().find("currentLevel"), std::string::npos);
    // A key only the legacy file holds still moves over.
    EXPECT_TRUE(defaults()->getBoolForKey("music"));
}

TEST_F(UserDefaultTest, TheLegacyFileIsLookedAtOnceAndItsParseIsBounded) {
    // Missing at the first lookup: a file appearing later is not looked for on every read.
    EXPECT_EQ(defaults()->getIntegerForKey("A", 1), 1);
    writeLegacy("<root><A>3</A></root>");
    EXPECT_EQ(defaults()->getIntegerForKey("A", 1), 1);
    GxUserDefault::purgeSharedUserDefault();

    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "<a>";
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"not xml at all", "read root node error"},
        {deep, "read root node error"},
        {"<root>" + std::string(2 * 1024 * 1024, ' ') + "</root>", "is larger than"},
    };
    for (const auto& [bytes, report] : bad) {
        writeLegacy(bytes);
        testing::internal::CaptureStdout();
        for (int frame = 0; frame < 300; ++frame) {
            EXPECT_EQ(defaults()->getIntegerForKey("A", 1), 1);
            defaults()->setIntegerForKey("B", frame);
        }
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(count(log, report), 1u) << log;
        EXPECT_EQ(legacy(), bytes);
        GxUserDefault::purgeSharedUserDefault();
    }
}

TEST_F(UserDefaultTest, ASaveThatKeepsFailingIsReportedOnceRetriedLessOftenAndNotLost) {
    const std::string dataDir = temp.path() + "/data/krullex4";
    // Root ignores permissions, so the saves are made to fail by what stands in the way: a
    // directory where the store goes, or a file where its folder goes.
    const std::vector<std::pair<std::string, std::string>> blocks = {
        {storePath(), "the store a directory"},
        {dataDir, "the data folder a file"},
    };
    for (const auto& [blocked, what] : blocks) {
        std::filesystem::remove_all(dataDir);
        if (blocked == storePath())
            std::filesystem::create_directories(blocked);
        else
            temp.write("data/krullex4", "a file");
        defaults()->setIntegerForKey("coins", 30);
        testing::internal::CaptureStdout();
        int tries = 0;
        for (int frame = 0; frame < 600; ++frame) tries += GxUserDefault::flushPendingChanges() ? 0 : 1;
        EXPECT_EQ(defaults()->getIntegerForKey("coins"), 30) << what;
        std::filesystem::remove_all(blocked);
        std::filesystem::create_directories(dataDir);
        int framesUntilSaved = 0;
        while (!GxUserDefault::flushPendingChanges() && framesUntilSaved < 1000) ++framesUntilSaved;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(count(log, "cannot save the user defaults"), 1u) << what << "\n" << log;
        EXPECT_EQ(count(log, "saved to " + storePath() + " again"), 1u) << what << "\n" << log;
        EXPECT_LE(framesUntilSaved, 512) << what;
        EXPECT_NE(readFile(storePath()).find("<integer>30</integer>"), std::string::npos) << what;
        GxUserDefault::purgeSharedUserDefault();
    }
}

TEST_F(UserDefaultTest, AFifoInPlaceOfTheStoreIsRefusedWithoutWaiting) {
    ASSERT_TRUE(makeFifo(storePath()));
    temp.write("data/krullex4/UserDefaults.plist.bak", plist("<key>currentLevel</key><integer>12</integer>"));
    int level = 0;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(
        returnsWithoutWaitingOn(storePath(), [&] { level = defaults()->getIntegerForKey("currentLevel"); }));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(level, 12);
    EXPECT_EQ(count(log, storePath() + " is not a regular file"), 1u) << log;
}

// A store far larger than the game writes (5.5 MB of keys it does not know) is still a store:
// read whole, kept in place, nothing reported.
TEST_F(UserDefaultTest, ALargeButIntactStoreIsReadWholeAndKeptInPlace) {
    std::string pairs = "<key>currentLevel</key><integer>40</integer>";
    char key[32];
    for (int i = 0; pairs.size() < 5500000; ++i) {
        std::snprintf(key, sizeof key, "%c_unknown_%07d", i % 2 ? 'a' : 'z', i);
        pairs += "<key>" + std::string(key) + "</key><integer>" + std::to_string(i) + "</integer>";
    }
    const std::string bytes = plist(pairs);
    writeStore(bytes);
    testing::internal::CaptureStdout();
    EXPECT_EQ(defaults()->getIntegerForKey("currentLevel"), 40);
    EXPECT_EQ(defaults()->getIntegerForKey("z_unknown_0000000", -1), 0);
    GxUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(readFile(storePath()), bytes);
    EXPECT_FALSE(std::filesystem::exists(storePath() + ".damaged"));
}

// Keys read from a damaged or foreign file may be any bytes; written back as they are, they
// would make the whole file unreadable to other readers of XML. They are left out, said once.
TEST_F(UserDefaultTest, AKeyThatIsNotXmlTextIsLeftOutOfTheFileWritten) {
    const std::vector<std::string> bad = {"bad\xff", "cut\xc3", "long\xc0\x80", "surrogate\xed\xa0\x80",
                                          "control&#1;"};
    std::string pairs = "<key>k\xc3\xa9y \xe2\x82\xac \xf0\x9f\x8e\xb1</key><integer>7</integer>";
    for (const std::string& key : bad) pairs += "<key>" + key + "</key><integer>1</integer>";
    writeStore(plist(pairs));
    testing::internal::CaptureStdout();
    for (int save = 0; save < 3; ++save) {
        defaults()->setIntegerForKey("saves", save);
        ASSERT_TRUE(defaults()->flush());
    }
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string written = readFile(storePath());
    // Valid UTF-8 throughout, as a strict converter reads it.
    iconv_t utf8 = ::iconv_open("UTF-32LE", "UTF-8");
    ASSERT_NE(utf8, reinterpret_cast<iconv_t>(-1));
    std::string in = written;
    std::string out(written.size() * 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    EXPECT_NE(::iconv(utf8, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << written;
    ::iconv_close(utf8);
    for (const char c : written) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t');
    EXPECT_EQ(written.find("&#"), std::string::npos) << written;
    EXPECT_NE(written.find("k\xc3\xa9y \xe2\x82\xac \xf0\x9f\x8e\xb1"), std::string::npos) << written;
    EXPECT_NE(written.find("<integer>2</integer>"), std::string::npos) << written;
    EXPECT_EQ(count(log, "is not UTF-8 text XML allows"), bad.size()) << log;
    EXPECT_NE(log.find("\"bad\\xFF\""), std::string::npos) << log;
}

// A store the game may not open is intact, only out of reach: it stays as it is, byte for byte,
// the game plays from the backup, one line says which file and why, and no save goes over it.
// Once it can be read again, the next save merges it in.
TEST_F(UserDefaultTest, AStoreThatCannotBeOpenedIsLeftInPlaceAndNotSavedOver) {
    const std::string bytes = plist("<key>coins</key><integer>40</integer><key>music</key><true/>");
    writeStore(bytes);
    temp.write("data/krullex4/UserDefaults.plist.bak", plist("<key>coins</key><integer>39</integer>"));
    ASSERT_EQ(::chmod(storePath().c_str(), 0), 0);
    testing::internal::CaptureStdout();
    {
        PermissionsObeyed obeyed;
        EXPECT_EQ(defaults()->getIntegerForKey("coins"), 39);
        defaults()->setIntegerForKey("gems", 5);
        EXPECT_FALSE(defaults()->flush());
        EXPECT_FALSE(defaults()->flush());
        GxUserDefault::purgeSharedUserDefault();
        EXPECT_EQ(defaults()->getIntegerForKey("coins"), 39);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(readFile(storePath()), bytes);
    EXPECT_FALSE(std::filesystem::exists(storePath() + ".damaged"));
    EXPECT_EQ(count(log, storePath() + " cannot be read (Permission denied)"), 2u) << log;
    EXPECT_EQ(count(log, "cannot save the user defaults to " + storePath() + " (it cannot be read"), 1u)
        << log;

    ASSERT_EQ(::chmod(storePath().c_str(), 0644), 0);
    defaults()->setIntegerForKey("gems", 6);
    EXPECT_TRUE(defaults()->flush());
    const std::string saved = readFile(storePath());
    EXPECT_NE(saved.find("<key>music</key>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<integer>6</integer>"), std::string::npos) << saved;
}

// An intact store followed by a gigabyte of zeros: every value of the document is read, what
// follows is ignored, and no more than the size bound is read to find that out.
TEST_F(UserDefaultTest, AnIntactStoreFollowedByZerosIsReadWholeAndOnlyItsBoundIsRead) {
    std::string pairs;
    for (int i = 0; i < 161; ++i)
        pairs += "<key>k" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
    pairs += "<key>totalStars</key><integer>500</integer>";
    writeStore(plist(pairs));
    std::filesystem::resize_file(storePath(), 1ull << 30);
    auto bytesRead = [] {
        std::ifstream io("/proc/self/io");
        std::string name;
        long long value = 0;
        while (io >> name >> value)
            if (name == "rchar:") return value;
        return -1LL;
    };
    const long long before = bytesRead();
    testing::internal::CaptureStdout();
    EXPECT_EQ(defaults()->getIntegerForKey("totalStars"), 500);
    const long long read = bytesRead() - before;
    for (int i = 0; i < 161; ++i)
        ASSERT_EQ(defaults()->getIntegerForKey(("k" + std::to_string(i)).c_str(), -1), i);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_LT(read, 20ll << 20);
    EXPECT_NE(log.find(storePath() + " holds other bytes after its end (ignored)"), std::string::npos) << log;
    // Saved clean; the file as found is kept aside, and what it holds still counts.
    EXPECT_TRUE(defaults()->flush());
    EXPECT_EQ(std::filesystem::file_size(storePath() + ".damaged"), 1ull << 30);
    EXPECT_LT(std::filesystem::file_size(storePath()), 10000u);
    GxUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(defaults()->getIntegerForKey("totalStars"), 500);
}

// A store that is a link stays one: the file it leads to is replaced atomically (its temporary
// file beside it, none left), the backup is a file of its own in the data folder, and one line
// says where the store is saved.
TEST_F(UserDefaultTest, AStoreThatIsALinkKeepsItsLinkAndItsTargetIsSaved) {
    const std::string target =
        temp.write("synced/settings.plist", plist("<key>coins</key><integer>40</integer>"));
    std::filesystem::create_directories(temp.path() + "/data/krullex4");
    std::filesystem::create_symlink(target, storePath());
    testing::internal::CaptureStdout();
    EXPECT_EQ(defaults()->getIntegerForKey("coins"), 40);
    for (int coins : {41, 42}) {
        defaults()->setIntegerForKey("coins", coins);
        ASSERT_TRUE(defaults()->flush());
    }
    GxUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(defaults()->getIntegerForKey("coins"), 42);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::filesystem::is_symlink(storePath()));
    EXPECT_EQ(std::filesystem::read_symlink(storePath()), target);
    EXPECT_NE(readFile(target).find("<integer>42</integer>"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(storePath() + ".bak")));
    EXPECT_NE(readFile(storePath() + ".bak").find("<integer>41</integer>"), std::string::npos);
    for (const auto& dir : {temp.path() + "/synced", temp.path() + "/data/krullex4"})
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    EXPECT_EQ(count(log, storePath() + " are a link to " + target + "; they are saved there"), 2u) << log;
}

// The progress keys of a store past the read bound count wherever they stand in it: a whole
// 20 MB store whose currentLevel follows 18 MB of keys the game does not know starts where it
// was, as do the medals before and after it.
TEST_F(UserDefaultTest, EveryProgressKeyOfAStorePastTheBoundCountsWhereverItStands) {
    GxUserDefault::setProgressRank([](const std::string& key, int64_t value, int64_t* rank) {
        if (key != "currentLevel" && key.rfind("level_", 0) != 0) return false;
        *rank = value >= 0 && value <= 76 ? value : INT64_MIN;
        return true;
    });
    std::string bytes = plist("").substr(0, plist("").find("</dict>"));
    bytes += "<key>level_01</key><integer>3</integer><key>setting</key><integer>9</integer>";
    char key[48];
    for (int i = 0; bytes.size() < 18u << 20; ++i) {
        std::snprintf(key, sizeof key, "unknown_%08d_padding_padding_padding", i);
        bytes += "<key>" + std::string(key) + "</key><integer>" + std::to_string(i) + "</integer>\n";
    }
    // A pair in a comment is no pair; one of a value out of range is damaged.
    bytes += "<!-- <key>level_03</key><integer>3</integer> -->";
    // The value straddles two of the pieces the scan reads (64 KiB each).
    bytes += "<key>currentLevel</key>\n\t";
    bytes.append((65536 - 12 - bytes.size() % 65536) % 65536, ' ');
    bytes += "<integer>40</integer><key>level_02</key><true/>";
    bytes += "<key>level_04</key><integer>77</integer>";
    for (int i = 0; bytes.size() < 20u << 20; ++i) {
        std::snprintf(key, sizeof key, "later_%08d_padding_padding_padding", i);
        bytes += "<key>" + std::string(key) + "</key><integer>" + std::to_string(i) + "</integer>\n";
    }
    bytes += "<key>level_05</key><integer>2</integer></dict></plist>\n";
    writeStore(bytes);
    testing::internal::CaptureStdout();
    EXPECT_EQ(defaults()->getIntegerForKey("currentLevel", 1), 40);
    EXPECT_EQ(defaults()->getIntegerForKey("level_01"), 3);
    EXPECT_EQ(defaults()->getIntegerForKey("level_02"), 1);
    EXPECT_EQ(defaults()->getIntegerForKey("level_03", -1), -1);
    EXPECT_EQ(defaults()->getIntegerForKey("level_04", -1), -1);
    EXPECT_EQ(defaults()->getIntegerForKey("level_05"), 2);
    EXPECT_EQ(defaults()->getIntegerForKey("setting"), 9);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("it is larger than"), std::string::npos) << log;
    // Saved and read again: still level 40.
    EXPECT_TRUE(defaults()->flush());
    GxUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(defaults()->getIntegerForKey("currentLevel", 1), 40);
    EXPECT_LT(std::filesystem::file_size(storePath()), 16u << 20);
}

// The lock that guards a save is the one beside the file the save replaces, opened without
// following a link and never created through one. A lock that cannot be used (a directory, a
// FIFO, a link, dangling or not) makes the save wait, said to the listener, never go ahead
// unlocked; once the lock can be used the kept changes are saved and the listener hears so.
TEST_F(UserDefaultTest, ASaveIsMadeOnlyUnderAUsableLockAndWaitsOtherwise) {
    const std::string lock = storePath() + ".lock";
    const std::string outside = temp.path() + "/outside/made-by-the-lock";
    std::filesystem::create_directories(temp.path() + "/outside");
    const std::vector<std::pair<std::string, std::function<void()>>> locks = {
        {"a directory", [&] { std::filesystem::create_directories(lock); }},
        {"a FIFO", [&] { ASSERT_TRUE(makeFifo(lock)); }},
        {"a dangling link", [&] { std::filesystem::create_symlink(outside, lock); }},
        {"a link to a file",
         [&] {
             std::ofstream(outside) << "";
             std::filesystem::create_symlink(outside, lock);
         }},
    };
    std::vector<std::string> told;
    GxUserDefault::setSaveStateListener([&](GxUserDefault::SaveState state, const std::string& folder) {
        told.push_back(std::string(state == GxUserDefault::SaveState::Saving ? "saving " : "failing ") +
                       folder);
    });
    for (const auto& [what, make] : locks) {
        SCOPED_TRACE(what);
        told.clear();
        std::filesystem::remove_all(temp.path() + "/data");
        std::filesystem::remove(outside);
        writeStore(plist("<key>coins</key><integer>1</integer>"));
        make();
        const std::string before = readFile(storePath());
        defaults()->setIntegerForKey("coins", 2);
        testing::internal::CaptureStdout();
        for (int frame = 0; frame < 100; ++frame) EXPECT_FALSE(GxUserDefault::flushPendingChanges());
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("its lock file " + lock + " cannot be used"), std::string::npos) << log;
        EXPECT_EQ(readFile(storePath()), before);
        EXPECT_EQ(told, std::vector<std::string>{"failing " + temp.path() + "/data/krullex4/"});
        if (what == "a dangling link") {
            EXPECT_FALSE(std::filesystem::exists(outside));
        }
        std::filesystem::remove(lock);
        int frames = 0;
        while (!GxUserDefault::flushPendingChanges() && frames < 1000) ++frames;
        EXPECT_LT(frames, 1000);
        EXPECT_NE(readFile(storePath()).find("<integer>2</integer>"), std::string::npos);
        EXPECT_EQ(told.size(), 2u);
        if (told.size() == 2) {
            EXPECT_EQ(told[1], "saving " + temp.path() + "/data/krullex4/");
        }
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(lock)));
        GxUserDefault::purgeSharedUserDefault();
    }
    GxUserDefault::setSaveStateListener(nullptr);
}

// Games in separate data folders whose stores lead to one file share that file's lock: while
// another process holds it, a save in play does not wait and writes nothing, and is made once
// the lock is free.
TEST_F(UserDefaultTest, StoresLinkedToOneFileShareItsLock) {
    const std::string target =
        temp.write("shared/settings.plist", plist("<key>coins</key><integer>40</integer>"));
    std::filesystem::create_directories(temp.path() + "/data/krullex4");
    std::filesystem::create_symlink(target, storePath());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open((target + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
        if (::write(ready[1], "x", 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(defaults()->getIntegerForKey("coins"), 40);
    defaults()->setIntegerForKey("coins", 41);
    for (int frame = 0; frame < 300; ++frame) EXPECT_FALSE(GxUserDefault::flushPendingChanges());
    EXPECT_EQ(readFile(target), plist("<key>coins</key><integer>40</integer>"));
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    int frames = 0;
    while (!GxUserDefault::flushPendingChanges() && frames < 1000) ++frames;
    EXPECT_LT(frames, 1000);
    EXPECT_NE(readFile(target).find("<integer>41</integer>"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(storePath() + ".lock"));
}

}  // namespace
}  // namespace kxtest
