/*
 * Builds level-file XML fragments for the scenery tests by editing the text of the level fixture's
 * flat level and box entries, and prepares shared resources around each test. The helpers only
 * return strings, which tests join into a level's extra entries or its joints. SetUp runs the
 * level fixture's setup first, then registers the scenery frame names, puts two small textures in
 * the texture cache under the cave volume keys, and writes a bubble particle file into the fixture
 * folder, whose path it adds to the file search path. TearDown removes that path before the level
 * fixture's own teardown.
 */
#include "tests/game/objects/scenery/scenery_fixture.h"

#include <sstream>

#include "engine/base/files/file_utils.h"
#include "engine/scene/render/image.h"
#include "engine/scene/render/texture_cache.h"
#include "game/level/frame_list.h"
#include "tools/image_writer.h"
#include "tools/plist_writer.h"

namespace kxtest {

// The ball is moved by replacing the exact default tag text; if that text is not found, the XML
// comes back unchanged and the ball keeps the flat level's own place and density.
std::string levelWithBall(const std::string& extra, float x, float y, float density, bool withCheckPoint) {
    std::string xml = flatLevelXml(extra, withCheckPoint);
    const std::string from = "<playerBall x=\"50\" y=\"440\" type=\"2\" den=\"1\"";
    std::ostringstream to;
    to << "<playerBall x=\"" << x << "\" y=\"" << y << "\" type=\"2\" den=\"" << density << "\"";
    const size_t at = xml.find(from);
    if (at != std::string::npos) xml.replace(at, from.size(), to.str());
    return xml;
}

// Body type 0 is passed to boxEntry, and the sensor flag is written before the caller's extra
// attributes.
std::string sensorBox(const std::string& name, float x, float y, float w, float h, const std::string& more) {
    return boxEntry(name, x, y, w, h, 0, "sens=\"1\" " + more);
}

std::string crateEntry(const std::string& name, float x, float y, float w, float h, float density,
                       const std::string& more) {
    // Relies on boxEntry writing den="1"; std::to_string gives six decimals, so a density of 0.5
    // becomes den="0.500000".
    std::string xml = boxEntry(name, x, y, w, h, 2, more);
    const std::string from = "den=\"1\"";
    xml.replace(xml.find(from), from.size(), "den=\"" + std::to_string(density) + "\"");
    return xml;
}

std::string centredSensor(const std::string& name, float x, float y, float w, float h,
                          const std::string& more) {
    std::ostringstream o;
    // The four points are corners relative to the origin, so w 40, h 10 gives (-20,-5), (20,-5),
    // (20,5), (-20,5) and the origin is the centre.
    o << "<" << name << " x=\"" << x << "\" y=\"" << y << "\" type=\"0\" sens=\"1\" geom=\"2\" " << more
      << "><p><t x=\"" << -w / 2 << "\" y=\"" << -h / 2 << "\"/><t x=\"" << w / 2 << "\" y=\"" << -h / 2
      << "\"/><t x=\"" << w / 2 << "\" y=\"" << h / 2 << "\"/><t x=\"" << -w / 2 << "\" y=\"" << h / 2
      << "\"/></p></" << name << ">";
    return o.str();
}

std::string prismaticJoint(const std::string& bodyA, const std::string& bodyB, float anchorX, float anchorY,
                           float axisX, float axisY, float lower, float upper, float speed, float force,
                           bool motorOn) {
    // For example lower 0, upper 0.45 writes limitA -0.45 and limitB -0.
    std::ostringstream o;
    // The file keeps the limits negated and swapped: lower = -limitB, upper = -limitA.
    o << "<j type=\"2\" bA=\"" << bodyA << "\" bB=\"" << bodyB << "\"><anchor x=\"" << anchorX << "\" y=\""
      << anchorY << "\"/><axis x=\"" << axisX << "\" y=\"" << axisY << "\"/><isLimit>1</isLimit><limitA>"
      << -upper << "</limitA><limitB>" << -lower << "</limitB><isMotor>" << (motorOn ? 1 : 0)
      << "</isMotor><speed>" << speed << "</speed><force>" << force << "</force></j>";
    return o.str();
}

void SceneryFixture::SetUp() {
    LevelFixture::SetUp();
    std::vector<std::string> names = {
        "star",      "door",    "buttonHoldRight", "buttonHoldLeft", "buttonRight", "buttonLeft",
        "bigButton", "conveer", "conveerWheel",    "smallWheel",     "bigWheel",    "back5",
        "rock5",     "water1",  "land1",           "land1a",         "grass",       "bushLev"};
    // Adds door0-2, lock0-2 and key0-2, the frame names the key door cases expect.
    for (int i = 0; i <= 2; ++i) {
        for (const char* part : {"door", "lock", "key"}) names.push_back(part + std::to_string(i));
    }
    for (int i = 1; i <= 10; ++i) names.push_back(frameNameOf("water1", i));
    for (int i = 1; i <= 4; ++i) {
        names.push_back(frameNameOf("speedUp", i));
        names.push_back(frameNameOf("gravity", i));
    }
    for (int i = 1; i <= 3; ++i) names.push_back(frameNameOf("light", i));
    for (int i = 1; i <= 4; ++i) names.push_back(frameNameOf("bat", i));
    addFrames(names);
    // The cave volumes draw tiles and decor through batch nodes over their volume's texture.
    const std::vector<uint8_t> pixels(8 * 8 * 4, 120);
    for (const char* key : {"Volume_02.pvr.gxz", "Volume_05.pvr.gxz"}) {
        gx::GxImage* image = new gx::GxImage();
        image->initWithRawData(pixels.data(), 8, 8, 8);
        gx::GxTextureCache::sharedTextureCache()->addUIImage(image, key);
        image->release();
    }
    // A drowning object's bubbles: one tiny particle beside its texture, found through the
    // fixture folder.
    dir_.write("bubble.png", kxtools::pngFile(2, 2, kxtools::Pixels(2 * 2 * 4, 255)));
    kxtools::writePlist(
        dir_.path() + "/bubbles.plist",
        kxtools::PlistValue::dict({{"maxParticles", kxtools::PlistValue::integerValue(1)},
                                   {"duration", kxtools::PlistValue::realValue(-1)},
                                   {"particleLifespan", kxtools::PlistValue::realValue(1)},
                                   {"textureFileName", kxtools::PlistValue::string("bubble.png")}}));
    // With the folder on the search path, the plist's bare "bubble.png" resolves to the file
    // written beside it.
    gx::GxFileUtils::sharedFileUtils()->addSearchPath(dir_.path());
}

void SceneryFixture::TearDown() {
    // Removed so that later tests do not find this fixture's files.
    gx::GxFileUtils::sharedFileUtils()->removeSearchPath(dir_.path());
    LevelFixture::TearDown();
}

}  // namespace kxtest
