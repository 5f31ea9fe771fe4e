// GxUserDefault is the process-wide key-value settings store: typed getters with defaults and
// typed setters over a number store kept in a property list in the writable data directory.
// Setters change the store in memory; flushing writes the whole file atomically (temporary
// file, fsync, rename), so a crash leaves the previous or the new file, never a mix. The main
// loop flushes after each pass that changed something, the application when it goes to the
// background or quits; a save in play never waits for another game's, and one that cannot be
// made is kept and made later: at once in a waiting file the next start takes in. The file
// a save replaces is kept as a backup; a missing or damaged
// store starts from the backup and whatever the damaged file still holds; a store that cannot
// be opened is left alone (and not saved over) while the game plays from the backup. A store
// that is a link stays one: the file it leads to is replaced. Progress (the keys the game
// ranks) is never lowered by what is read, fails to be written or another process of the game
// saved meanwhile: per key the higher of the store, its backup and a damaged file moved aside
// is kept, each save merges the store on disk in under a lock on the data folder, and the
// backup is never replaced by a store with less.
// Keys still held in the legacy "UserDefault.xml" (in the caches directory, read once per
// store) move over one by one the first time they are read, unless the store holds them
// already, and are dropped from it the first time they are written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace gx {

class GxUserDefault {
public:
    static GxUserDefault* sharedUserDefault();
    // Saves pending changes and forgets the instance and the values read; the next use reads
    // the file again.
    static void purgeSharedUserDefault();
    // Writes pending changes now; false when the file cannot be written (they stay pending, and
    // go to a waiting file).
    bool flush();
    // The same, without creating the store when nothing has used it yet; called every pass of
    // the main loop, so a save that keeps failing is reported once and retried less and less
    // often (false while it waits).
    static bool flushPendingChanges();

    // How much progress `value` is under `key`: true with its rank (more progress ranks higher)
    // for a key that holds progress, false for a setting. A rank of INT64_MIN says the value is
    // out of the key's range: damaged, it is never used. Every stored number is ranked as the
    // whole number it stands for, whatever its type; one that is no whole number (inf, nan) or
    // is beyond 32 bits is damaged too. The engine knows no key; the game tells it.
    using ProgressRank = std::function<bool(const std::string& key, int64_t value, int64_t* rank)>;
    // Kept for the process; a store already read drops its damaged progress and takes the
    // backup's higher progress at once.
    static void setProgressRank(ProgressRank rank);
    // Whether `value`, read under `key` from any file (store, backup, a damaged store, a waiting
    // file), is one the game could have made; a value it could not is dropped where it is read,
    // as damaged progress is. Kept for the process; a store already read drops such values at once.
    using ValueCheck = std::function<bool(const std::string& key, double value)>;
    static void setValueCheck(ValueCheck check);
    // Where the progress is while saves fail, told to the save-state listener with the folder the
    // store lives in. A failure is a save refused for good reason (the store cannot be read or
    // written, the folder is read-only or full, its lock cannot be used) or another game holding
    // the lock through several tries; a store that cannot be read is failing from its start.
    // While saves fail, what the store lacks is written at once to a waiting file in the first of
    // the data, state and caches folders that takes it, kept current at every later change, and
    // taken in by the next start of the same store.
    enum class SaveState {
        Saving,           // saves reach the store (again)
        KeptAside,        // the store takes no save; the progress waits in a waiting file on disk
        InMemoryOnly,     // no folder takes even the waiting file: quitting now loses the progress
        SavedWhatWaited,  // this start saved what an earlier game left waiting
        // A waiting file was found whose store is nowhere to be found (moved, or on a drive not
        // mounted): it is left where it is, told with the file's path in place of the folder.
        UnplacedWaitingFile,
    };
    using SaveStateListener = std::function<void(SaveState state, const std::string& folder)>;
    // Kept for the process; told at once when saves are failing already.
    static void setSaveStateListener(SaveStateListener listener);
    // Whether the session holds progress that is on no disk at all: saves fail and no waiting
    // file could be written.
    static bool progressOnlyInMemory();
    // The progress set since the last save is lowered on purpose (the player reset it): the
    // next save makes the saved store its own backup too, so that neither brings it back.
    void acceptLoweredProgress();

    bool getBoolForKey(const char* key);
    bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key);
    int getIntegerForKey(const char* key, int defaultValue);
    float getFloatForKey(const char* key, float defaultValue);
    // Integers too wide for 32 bits, such as times in seconds since the epoch.
    int64_t getInteger64ForKey(const char* key, int64_t defaultValue);

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setInteger64ForKey(const char* key, int64_t value);

private:
    GxUserDefault() = default;

    static void initXMLFilePath();
    // Whether the legacy file was found and parsed (it is read on the first lookup).
    static bool isXMLFileExist();
    // The legacy element named `key`, handing out the parsed document (the caller passes it
    // on to deleteNode); null when the file or the key is missing. An empty file is deleted.
    static tinyxml2::XMLElement* getXMLNodeForKey(const char* key, tinyxml2::XMLDocument** doc);
    // Removes the element and saves the document; without an element nothing happens.
    static void deleteNode(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* node);
    // The legacy text of `key` when it is to move into the store, with the element to delete
    // once it has; an element that is not to move is deleted at once.
    static bool takeLegacyText(const char* key, std::string* text, tinyxml2::XMLDocument** doc,
                               tinyxml2::XMLElement** node);
    static void dropLegacyKey(const char* key);
};

}  // namespace gx
