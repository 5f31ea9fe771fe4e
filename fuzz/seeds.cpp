// Writes the seed corpus of one fuzz target into a directory, with the same writers the tests
// use: a few small, valid files of each kind the target reads, so that fuzzing starts from
// real structure. Usage: kx_fuzz_seeds <target> <directory>. A target without seeds gets an
// empty directory (libFuzzer then starts from nothing).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/bm_font_writer.h"
#include "tools/compression.h"
#include "tools/image_writer.h"
#include "tools/plist_writer.h"
#include "tools/pvr_writer.h"
#include "tools/sound_file_writer.h"
#include "tools/sprite_sheet_writer.h"
#include "tools/zip_writer.h"

namespace {

using kxtools::PlistValue;
using Seeds = std::vector<std::pair<std::string, std::string>>;  // file name, bytes

// Reads a whole file as bytes. A file that cannot be opened gives an empty string, so a missing
// fixture or scratch file becomes an empty seed body rather than an error.
std::string readBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds w*h pixels of four bytes each, row by row, with values that step with x and y so
// neighbouring pixels differ. For example, at x = 4, y = 2 the pixel is 160, 80, 90, 175. The
// casts would wrap once x*40 passes 255, which the 5 by 3 and 2 by 2 images used here never reach.
kxtools::Pixels gradient(int w, int h) {
    kxtools::Pixels p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.insert(p.end(), {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 40), 90,
                               static_cast<uint8_t>(255 - x * 20)});
    return p;
}

std::string pvrV2() {
    // A 4 by 4 texture in a four-byte-per-pixel format needs 4*4*4 = 64 bytes of pixel data, which
    // the filled string supplies.
    return kxtools::pvrV2File(kxtools::pvrV2Header(4, 4, kxtools::kPvrV2RGBA8888), std::string(64, '\x7f'));
}
// Shared by the gzip_gxz and pvr targets, so the same texture reaches the loader both plain and
// wrapped.
std::string pvrV3() {
    return kxtools::pvrV3File(kxtools::pvrV3Header(2, kxtools::kPvrV3RGBA4444, 4, 2, 2, "meta"),
                              std::string(16 + 4, '\x33'));
}

// Covers each value kind the writer offers. It holds a string with an ampersand and CR LF that XML
// must escape, a negative integer, a real, a boolean, a date, data, and an array holding a nested
// dictionary. The second file has an array as its root, holding the largest 32-bit integer.
Seeds propertyLists() {
    return {{"dict.plist",
             kxtools::plistXml(PlistValue::dict(
                 {{"name", PlistValue::string("a & b\r\n")},
                  {"count", PlistValue::integerValue(-42)},
                  {"ratio", PlistValue::realValue(0.25)},
                  {"on", PlistValue::booleanValue(true)},
                  {"when", PlistValue::date("2020-01-01T00:00:00Z")},
                  {"blob", PlistValue::data("\x01\x02")},
                  {"list", PlistValue::array({PlistValue::string("x"),
                                              PlistValue::dict({{"k", PlistValue::string("v")}})})}}))},
            {"array.plist", kxtools::plistXml(PlistValue::array({PlistValue::integerValue(0x7fffffff)}))}};
}

// The game's own store, with the numbers a damaged or crafted one holds at their limits.
Seeds gameStore() {
    using V = PlistValue;
    // -2147483647 - 1 is how the smallest 32-bit int is written, since 2147483648 alone does not
    // fit an int. Together with 2147483647 and INT64_MIN, the store's readers meet both ends of
    // each integer range, and they also meet a negative volume.
    return {
        {"progress.plist", kxtools::plistXml(V::dict({{"currentLevel", V::integerValue(40)},
                                                      {"level_01", V::integerValue(3)},
                                                      {"level_time_02", V::integerValue(2)},
                                                      {"totalStars", V::integerValue(317)},
                                                      {"chrtNum", V::integerValue(3)},
                                                      {"kx4musicVol", V::realValue(0.5)}}))},
        {"limits.plist", kxtools::plistXml(V::dict({{"totalStars", V::integerValue(2147483647)},
                                                    {"totalEnemies", V::integerValue(-2147483647 - 1)},
                                                    {"kx4_0_rate_events_1.5.02", V::integerValue(2147483647)},
                                                    {"kx4_0_rate_time_1.5.02", V::integerValue(INT64_MIN)},
                                                    {"Krullex4_player_age", V::integerValue(2147483647)},
                                                    {"currentLanguage2", V::integerValue(99)},
                                                    {"kx4soundVol", V::realValue(-3.0)}}))}};
}

// The same three settings in two shapes: an XML document under a userDefaultRoot element, and a
// property list dictionary.
Seeds userDefaults() {
    return {{"legacy.xml",
             "<?xml version=\"1.0\"?>\n<userDefaultRoot><level>3</level><sound>true</sound>"
             "<volume>0.75</volume></userDefaultRoot>\n"},
            {"store.plist", kxtools::plistXml(PlistValue::dict({{"level", PlistValue::integerValue(7)},
                                                                {"sound", PlistValue::booleanValue(false)},
                                                                {"volume", PlistValue::realValue(0.5)}}))}};
}

// The archive is written to a scratch file because the writer takes a path, then read back so its
// bytes can go into the seeds.
Seeds zipEntries(const std::string& scratch) {
    const std::string path = scratch + "/seed.zip";
    // The first entry is long and repetitive and written with the flag true (the deflated seed),
    // the second with it false (the stored seed).
    kxtools::writeZip(path, {{"entry", std::string(300, 'z') + "tail", true, {}},
                             {"dir/entry.bin", "stored bytes", false, {}}});
    // The length bytes match their names: 5 for "entry", 0x0d (13) for "dir/entry.bin", and 4 for
    // "none". "none" is a name the archive does not hold, so the lookup's not-found path is
    // reached.
    const std::string archive = readBack(path);
    // The length of the entry name to read, the name, the archive.
    return {{"deflated", std::string(1, '\x05') + "entry" + archive},
            {"stored", std::string(1, '\x0d') + "dir/entry.bin" + archive},
            {"missing", std::string(1, '\x04') + "none" + archive}};
}

// The same plain text is compressed once as a zlib stream and once as a gzip member, each after
// one leading byte for the inflate harness.
Seeds inflate() {
    const std::string plain = "particles, particles, particles " + std::string(200, 'p');
    return {{"zlib", std::string(1, '\x05') + kxtools::zlibCompress(plain)},
            {"gzip", std::string(1, '\x0c') + kxtools::gzipCompress(plain)}};
}

// Unlike the pvr seeds, these carry no leading byte. The last one is a GXZ file built from a
// three-byte body with header fields given explicitly, all of whose numbers are zero.
Seeds gzipGxz() {
    return {{"texture.gz", kxtools::gzipCompress(pvrV2())},
            {"texture.gxz", kxtools::gxzFile(pvrV3())},
            {"v0.gxz", kxtools::gxzFile("abc", {"GXZ!", 0, 0, 0, {}})}};
}

// The same 5 by 3 gradient in each image format; the second PNG differs from the first only by the
// writer's false flag.
Seeds images() {
    const kxtools::Pixels p = gradient(5, 3);
    return {{"a.png", kxtools::pngFile(5, 3, p)},
            {"b.png", kxtools::pngFile(5, 3, p, false)},
            {"c.jpg", kxtools::jpegFile(5, 3, p, 80)},
            {"d.tiff", kxtools::tiffFile(5, 3, p)},
            {"e.webp", kxtools::webpFile(5, 3, p)}};
}

// The pvr harness picks the file name as data[0] % 3: 0 for the plain name, 1 for .gz and 2 for
// .gxz. Each seed's first byte therefore matches the wrapping of its body.
Seeds pvr() {
    return {{"v2", std::string(1, '\x00') + pvrV2()},
            {"v3", std::string(1, '\x00') + pvrV3()},
            {"v2.gz", "\x01" + kxtools::gzipCompress(pvrV2())},
            {"v3.gxz", "\x02" + kxtools::gxzFile(pvrV3())}};
}

// One sheet per format number 0 to 3, each with a single 2 by 2 frame that has one alias. The
// frame is marked rotated only for formats 2 and 3.
Seeds spriteSheets() {
    Seeds seeds;
    for (int format = 0; format <= 3; ++format) {
        kxtools::SpriteSheet sheet;
        sheet.format = format;
        sheet.textureFileName = "sheet.png";
        kxtools::SheetFrame frame;
        frame.name = "ball.png";
        frame.width = frame.height = frame.sourceWidth = frame.sourceHeight = 2;
        frame.rotated = format >= 2;
        frame.aliases = {"alias"};
        sheet.frames = {frame};
        seeds.emplace_back("format" + std::to_string(format) + ".plist",
                           kxtools::plistXml(kxtools::spriteSheetPlist(sheet)));
    }
    return seeds;
}

// A gravity emitter, then the same effect as a radial one. The texture is embedded as a PNG that
// is gzip-compressed and then base64-encoded, the layers the particle loader takes apart.
Seeds particles() {
    std::vector<std::pair<std::string, PlistValue>> effect = {
        {"maxParticles", PlistValue::integerValue(12)},
        {"duration", PlistValue::realValue(-1)},
        {"particleLifespan", PlistValue::realValue(1)},
        {"emitterType", PlistValue::integerValue(0)},
        {"speed", PlistValue::realValue(50)},
        {"angle", PlistValue::realValue(90)},
        {"startParticleSize", PlistValue::realValue(8)},
        {"finishParticleSize", PlistValue::realValue(-1)},
        {"gravityx", PlistValue::realValue(0)},
        {"gravityy", PlistValue::realValue(-10)},
        {"startColorRed", PlistValue::realValue(1)},
        {"startColorAlpha", PlistValue::realValue(1)},
        {"blendFuncSource", PlistValue::integerValue(1)},
        {"blendFuncDestination", PlistValue::integerValue(771)},
        {"textureFileName", PlistValue::string("spark.png")},
        {"textureImageData",
         PlistValue::string(kxtools::base64(kxtools::gzipCompress(kxtools::pngFile(2, 2, gradient(2, 2)))))}};
    // The first seed is written before the list is changed, so the gravity file keeps emitterType
    // 0.
    Seeds seeds = {{"gravity.plist", kxtools::plistXml(PlistValue::dict(effect))}};
    // Index 3 is the "emitterType" pair in the list above; reordering that list would make this
    // line change a different key.
    effect[3].second = PlistValue::integerValue(1);  // radial
    effect.push_back({"maxRadius", PlistValue::realValue(40)});
    effect.push_back({"rotatePerSecond", PlistValue::realValue(30)});
    seeds.emplace_back("radial.plist", kxtools::plistXml(PlistValue::dict(effect)));
    return seeds;
}

// Four glyphs, one of them at code 32, and a kerning pair in each direction between codes 65 and
// 86.
Seeds bmFonts() {
    kxtools::BMFont font;
    font.lineHeight = 12;
    font.pages = {"page.png"};
    font.glyphs = {{32, 0, 0, 0, 0, 0, 0, 3, 0},
                   {65, 0, 0, 2, 2, 0, 1, 3, 0},
                   {86, 2, 0, 2, 2, -1, 1, 3, 0},
                   {87, 0, 2, 2, 2, 0, 0, 4, 0}};
    font.kernings = {{65, 86, -1}, {86, 65, -1}};
    const std::string withPage = kxtools::writeBMFont(font);
    // The pages are cleared only after the first file is written, so the second file is the same
    // font without a page line.
    font.pages.clear();
    // The choice byte: 0 the file's own page line, 1-3 one added by the harness.
    return {{"font.fnt", std::string(1, '\0') + withPage},
            {"no-page.fnt", std::string(1, '\2') + kxtools::writeBMFont(font)}};
}

// Each sound is written to a scratch file because the writer takes a path, then read back as
// bytes. The five layouts vary container, bit depth, channel count and sample rate.
Seeds audioFiles(const std::string& scratch) {
    using kxtools::SoundFileSpec;
    using Container = SoundFileSpec::Container;
    const std::vector<std::pair<std::string, SoundFileSpec>> layouts = {
        {"mono16.wav", {Container::Wav, 16, 1, 22050}},
        {"stereo8.wav", {Container::Wav, 8, 2, 8000}},
        {"effect.caf", {Container::Caf, 16, 1, 22050}},
        {"music.aifc", {Container::Aifc, 16, 2, 11025}},
        {"deep.aiff", {Container::Aiff, 24, 1, 8000}}};
    Seeds seeds;
    for (const auto& [name, format] : layouts) {
        const std::string path = scratch + "/" + name;
        // The sine wave is built with the layout's own channel count and rate, so the samples
        // match the header written with them.
        kxtools::writeSoundFile(path, format,
                                kxtools::sineWave(32, format.channels, format.sampleRate, 440, 0.5f));
        seeds.emplace_back(name, readBack(path));
    }
    return seeds;
}

// Level files: the committed fixture level, and a small one with the entries of every reader,
// each behind the two choice bytes (level number, mode and check-point), with and without a recipe.
Seeds levelFiles() {
    // Paths are built from KX_SOURCE_DIR, so the fixtures are read from the source tree at the
    // time the seeds are written. A fixture that cannot be read yields an empty body through
    // readBack.
    const std::string fixture =
        readBack(std::string(KX_SOURCE_DIR) + "/tests/game/level/fixtures/level_01.xml");
    const std::string recipe =
        readBack(std::string(KX_SOURCE_DIR) + "/tests/game/level/fixtures/level_01.recipe");
    const std::string small =
        "<level><frame x=\"0\" y=\"0\" w=\"1000\" h=\"480\"/>"
        "<frameLeft x=\"0\" y=\"0\" geom=\"1\" frc=\"0\"><a x=\"0\" y=\"0\"/><a x=\"0\" "
        "y=\"480\"/></frameLeft>"
        "<frameRight x=\"1100\" y=\"0\" geom=\"1\" frc=\"0\"><a x=\"0\" y=\"0\"/><a x=\"0\" "
        "y=\"480\"/></frameRight>"
        "<playerBall x=\"50\" y=\"440\" type=\"2\" den=\"1\" frc=\"0.6\" "
        "geom=\"0\"><radius>30</radius></playerBall>"
        "<checkPoints><c x=\"18\" y=\"443\"/><c x=\"500\" y=\"440\"/><c x=\"800\" y=\"440\"/></checkPoints>"
        "<viewPoints><v x=\"0\" f=\"0.3\" h=\"240\"/><v x=\"1000\" f=\"0.5\" h=\"200\"/></viewPoints>"
        "<stars><s x=\"200\" y=\"400\"/></stars><precipices><p x=\"0\" y=\"470\" w=\"1000\"/></precipices>"
        "<ground1 x=\"-10\" y=\"460\" type=\"0\" frc=\"0.6\" geom=\"2\"><p><t x=\"0\" y=\"0\"/><t x=\"1200\" "
        "y=\"0\"/>"
        "<t x=\"1200\" y=\"20\"/><t x=\"0\" y=\"20\"/></p></ground1>"
        "<wheel x=\"400\" y=\"300\" type=\"2\" den=\"1\" geom=\"0\"><radius>20</radius></wheel>"
        "<chain x=\"0\" y=\"0\" geom=\"1\"><a x=\"0\" y=\"0\"/><a x=\"50\" y=\"10\"/><a x=\"90\" "
        "y=\"0\"/></chain>"
        "<joints><j id=\"1\" type=\"1\" bA=\"wheel\" bB=\"ground1\" x=\"400\" y=\"300\"/></joints></level>";
    // In the recipe seeds, the recipe text comes first, then a "%%" line, then the level XML. The
    // small level's recipe lists its ground1, wheel and chain elements and a joints line.
    return {{"fixture.bin", std::string("\x00\x00", 2) + fixture},
            {"fixture_recipe.bin", std::string("\x00\x02", 2) + recipe + "%%\n" + fixture},
            {"small_v2_time.bin",
             std::string("\x10\x01", 2) + "b ground1\nb wheel\nb chain\njoints\n%%\n" + small},
            {"small_v5.bin", std::string("\x3c\x00", 2) + small}};
}

// The level of numbers: its usual values, and a few of them scaled (slot byte, then kind byte).
Seeds levelNumbers() {
    return {{"usual.bin", ""}, {"scaled.bin", std::string("\x00\x90\x15\xc0\x19\x60\x0e\xb0", 8)}};
}

// The first file mixes a block comment and a line comment with entries, a %02d format and an
// escaped newline inside a value. The second uses CR LF line ends and non-ASCII bytes, and lacks
// the MEDAL_IMPROVED key the localization harness looks up.
Seeds localizations() {
    return {
        {"en.strings",
         "/* The game's texts */\n\"LEVEL\" = \"Level %02d\";\n\"MEDAL_IMPROVED\" = \"Medal\\nimproved\";\n"
         "// a comment\n\"ACH_0001\" = \"First steps\";\n"},
        {"crlf.strings",
         "\"LEVEL\" = \"\xd0\xa3\xd1\x80\xd0\xbe\xd0\xb2\xd0\xb5\xd0\xbd\xd1\x8c %02d\";\r\n"
         "\"ACH_0001\" = \"\xd8\xa7\xd9\x84\xd8\xae\xd8\xb7\xd9\x88\xd8\xa9\";\r\n"}};
}

// One seed per file the services read: the selector byte (bit 7: sign the records), then the body.
Seeds services() {
    // The selector is one char placed before a C string body, so each body is taken up to its
    // terminating zero.
    auto seed = [](char selector, const char* body) { return std::string(1, selector) + body; };
    return {
        {"conf.bin",
         seed('\x00', "# services\nplayer = Ana\ncloud_directory = /tmp/cloud\nlink_opener = xdg-open\n")},
        {"cloud.bin", seed('\x81', "currentLevel 12\nlevel_01 3\nlevel_time_01 4500\ntotalStars 40\n")},
        {"achievements.bin", seed('\x82', "grp.a 50 1\ngrp.b 100 0\n")},
        {"scores.bin", seed('\x83', "board 12345\nother 7\n")},
        {"cache.bin", seed('\x84', "grp.c 25.5 1\n")},
        {"cloud_raw.bin", seed('\x01', "krullex4-cloud 1\nend 0 00000000\n")},
        {"analytics.bin", seed('\x05', "level_start\nmode\n0\nlevel\n12\n")}};
}

// The second replay adds a leading comment line, CR LF line ends, a seed of 4294967295 (the
// largest 32-bit unsigned value) and one input run of 100000000 frames, giving the reader's number
// parsing large values.
Seeds replays() {
    return {{"normal.replay",
             "krullex4-replay 1\nlevel 3\nmode normal\ncheckpoint 0\nseed 7\nskin 1\ninput\n"
             "120 R\n20 RJ\n5 -\n3 LJ\n"},
            {"time.replay",
             "# made by hand\r\nkrullex4-replay 1\r\nlevel 75\r\nmode time\r\ncheckpoint 2\r\n"
             "seed 4294967295\r\nskin 8\r\ninput\r\n100000000 J\r\n"}};
}

}  // namespace

int main(int argc, char** argv) {
    // Anything but exactly a target and a directory is a usage error, with exit status 2.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <target> <directory>\n", argv[0]);
        return 2;
    }
    const std::string target = argv[1];
    const std::string dir = argv[2];
    // The directory is emptied first, so seeds from an earlier run or another target never stay
    // behind.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/.scratch");
    // Writers that need a path put their files in this scratch directory inside the output
    // directory.
    const std::string scratch = dir + "/.scratch";
    // Two lambdas capture scratch by reference, which holds because the map is only used inside
    // main while scratch lives.
    const std::map<std::string, std::function<Seeds()>> writers = {
        {"property_list", propertyLists},
        {"user_defaults", userDefaults},
        {"game_store", gameStore},
        {"zip_entry", [&] { return zipEntries(scratch); }},
        {"inflate", inflate},
        {"gzip_gxz", gzipGxz},
        {"image", images},
        {"pvr", pvr},
        {"sprite_sheet", spriteSheets},
        {"particle", particles},
        {"bm_font", bmFonts},
        {"audio_file", [&] { return audioFiles(scratch); }},
        {"replay", replays},
        {"level_file", levelFiles},
        {"level_numbers", levelNumbers},
        {"localization", localizations},
        {"services", services},
    };
    auto it = writers.find(target);
    // An unknown target name gets no seeds, which leaves the directory empty.
    const Seeds seeds = it != writers.end() ? it->second() : Seeds{};
    // The scratch directory is removed before the seeds are written, so it is not left among the
    // corpus files.
    std::filesystem::remove_all(scratch);
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out << bytes;
        // The stream state is checked after writing, so a failed open and a failed write both end
        // the run with status 1.
        if (!out) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name.c_str());
            return 1;
        }
    }
    return 0;
}
