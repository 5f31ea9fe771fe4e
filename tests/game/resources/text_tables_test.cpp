// The localisation generator writes every language from its table and refuses a table that
// would give the game a missing or mangled text, naming the table, the line and the rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

// Each of the 16 codes gets the table lang/<code>.txt and the output out/Localized_<code>.
const char* const kCodes[] = {"en", "zh_CN", "zh_TW", "fr",    "it", "ge", "sp", "ru",
                              "ko", "jp",    "pt_PT", "pt_BR", "nl", "tr", "ar", "hi"};

class TextTables : public ::testing::Test {
protected:
    // Every language gets the same good table unless `french` replaces the French one.
    int run(const std::string& french) {
        // CODE_NAME holds a literal backslash-n, which the first test expects copied into the
        // output unchanged.
        temp.write("lang/common.txt", "# shared\nCODE_NAME = Ada Quill\\nBo Renn\n");
        for (const char* code : kCodes) {
            // Each good table has a comment line, LEVEL with %02d, a blank line and OK, so
            // comments and blank lines must be accepted.
            const std::string good =
                std::string("# ") + code + "\nLEVEL = L" + code + " %02d\n\nOK = ok " + code + "\n";
            temp.write(std::string("lang/") + code + ".txt", std::string(code) == "fr" ? french : good);
        }
        temp.write("out/.keep", "");
        // Runs the generator at KX_MAKE_TEXTS with the table and output directories, sending its
        // error output to errors.txt, which is read back afterwards.
        const std::string command = std::string(KX_MAKE_TEXTS) + " " + temp.file("lang") + " " +
                                    temp.file("out") + " 2> " + temp.file("errors.txt");
        const int status = std::system(command.c_str());
        errors = kxtest::readFile(temp.file("errors.txt"));
        // Returns the exit code, or -1 if the generator did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    kxtest::TempDir temp;
    std::string errors;
};

TEST_F(TextTables, WritesEveryLanguageInTheReadersLineFormat) {
    ASSERT_EQ(run("LEVEL = NIVEAU %02d\nOK = d'accord\n"), 0) << errors;
    EXPECT_EQ(
        kxtest::readFile(temp.file("out/Localized_fr")),
        "\"LEVEL\" = \"NIVEAU %02d\";\n\"OK\" = \"d'accord\";\n\"CODE_NAME\" = \"Ada Quill\\nBo Renn\";\n");
    for (const char* code : kCodes)
        EXPECT_FALSE(kxtest::readFile(temp.file(std::string("out/Localized_") + code)).empty()) << code;
}

TEST_F(TextTables, RefusesTablesThatWouldLoseOrMangleAText) {
    struct Case {
        const char* table;
        const char* message;
    };
    const Case cases[] = {
        {"LEVEL = NIVEAU %02d\n", "fr.txt:0: OK: missing"},
        {"LEVEL = NIVEAU\nOK = oui\n", "LEVEL: needs 1 \"%02d\""},
        {"LEVEL = NIVEAU %02d\nOK = oui\nEXTRA = en trop\n", "EXTRA: not an English key"},
        {"LEVEL = NIVEAU %02d\nOK = voir http://exemple.fr\n", "fr.txt:2: OK: \"//\" or \"/*\""},
        {"LEVEL = NIVEAU %02d\nOK = dit \"oui\"\n", "fr.txt:2: OK: a leading or trailing quote"},
        {"LEVEL = NIVEAU %02d\nOK = oui;\n", "fr.txt:2: OK: a leading or trailing quote or ';'"},
        {"LEVEL = NIVEAU %02d\r\nOK = oui\n", "fr.txt:1: carriage return"},
        {"LEVEL = NIVEAU %02d\nOK = oui\nOK = non\n", "fr.txt:3: OK: defined twice"},
        {"LEVEL = NIVEAU %02d\nOK oui\n", "fr.txt:2: not of the form KEY = value"},
        {"LEVEL = NIVEAU %02d\nOK = \xC3\n", "fr.txt:2: OK: not UTF-8"},
        {"LEVEL = NIVEAU %02d\nOK = oui\nCODE_NAME = Autre\n", "CODE_NAME: already in common.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(run(c.table), 1);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        // The English table is good, yet its output stays empty, so one bad table stops every file
        // from being written.
        EXPECT_TRUE(kxtest::readFile(temp.file("out/Localized_en")).empty())
            << "nothing is written from bad tables";
    }
}

}  // namespace
