/*
 * Resolves level file paths and keeps the process-wide current host. That host is the installed
 * pointer when one is set, and otherwise a plain host created on first use and owned by a
 * function-local unique_ptr.
 */
#include "game/level/level_host.h"

#include <cstdio>
#include <memory>

#include "engine/base/files/file_utils.h"

void MissingNames::add(const std::string& kind, const std::string& name) {
    std::string line = kind + " \"" + name + "\"";
    // The set drops repeats, and the vector keeps the order in which entries were first seen; kind
    // and name together form the key.
    if (seen_.insert(line).second) entries_.push_back(line);
}

void MissingNames::clear() {
    entries_.clear();
    seen_.clear();
}

std::string LevelHost::levelFilePath(int level) {
    char name[32];
    // Numbers below 10 get a leading zero, so 7 becomes level_07.xml.
    std::snprintf(name, sizeof name, "level_%02d.xml", level);
    return gx::GxFileUtils::sharedFileUtils()->fullPathForFilename(name);
}

namespace {

LevelHost* installed = nullptr;

std::unique_ptr<LevelHost>& plainHostSlot() {
    static std::unique_ptr<LevelHost> host = std::make_unique<LevelHost>();
    return host;
}

LevelHost& plainHost() {
    return *plainHostSlot();
}

}  // namespace

LevelHost& LevelHost::current() {
    return installed ? *installed : plainHost();
}

void LevelHost::setCurrent(LevelHost* host) {
    installed = host;
}

bool LevelHost::hasCurrent() {
    return installed != nullptr;
}

void LevelHost::resetPlainHost() {
    plainHostSlot() = std::make_unique<LevelHost>();
}
