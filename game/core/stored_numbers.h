// The numbers the game keeps in the user-defaults store and in the cloud file, each with the
// range the game itself can reach. Every read of a number from either place goes through here,
// so a damaged, hand-edited or hostile file can never hand the game a value it could not have
// made: progress outside its range, whatever type the file gave it, is damaged and the
// fallback is used (never a value brought down to the top of the range, which would grant
// progress never made). The store drops every value out of its key's range as it reads a file
// (acceptable() below), settings too; a setting set out of range here is brought to the nearer
// end (logged once per key), a float that is no number falls back to the default. Totals that only grow
// saturate at their ceiling instead of overflowing. Depends on the engine's store and log only.
#pragma once

#include <cstdint>
#include <string>

namespace stored {

// The ceiling of every total and counter that only grows (stars taken, enemies defeated,
// rating events): beyond any play, and far enough below the int limit that no sum or product
// the game forms from one of them overflows.
inline constexpr int kCounterCeiling = 999999999;
// The latest wall-clock second the game keeps (the end of the year 9999): a later saved time
// can only be damage, and any difference of two kept times fits in 64 bits.
inline constexpr int64_t kLatestTime = 253402300799;

struct Range {
    int64_t low;
    int64_t high;
};

// The range of the number stored under a key; false for a key that names no number the game
// keeps (the clamps then leave the value alone).
bool rangeOf(const std::string& key, Range* range);

// Whether the key holds progress (the next level, a medal or time medal, a total, an
// achievement's level flag, an unlocked ball skin), none of which the game ever lowers but
// on the player's reset; true with the rank of `value` in `rank`: the value itself, so more
// progress ranks higher, or INT64_MIN for a value out of its range, which is damaged. The
// user-defaults store keeps the higher rank of its copies key by key.
bool progressRank(const std::string& key, int64_t value, int64_t* rank);

// Whether `value`, read from any file under `key`, is one the game could have made: within the
// key's range, and a whole number unless the key holds a fraction (a volume). Keys the game keeps
// no range for pass. The user-defaults store drops every value read that fails it.
bool acceptable(const std::string& key, double value);

// A number read from the user-defaults store, within its key's range; the fallback (brought
// into range too) when the store holds none or holds damaged progress. `clamped`, when given,
// is set when the stored value was out of range (the caller may write the value used back).
int readInt(const std::string& key, int fallback, bool* clamped = nullptr);
int64_t readInt64(const std::string& key, int64_t fallback);
float readFloat(const std::string& key, float fallback);

// A total one step on, held at the ceiling.
int saturatingIncrement(int total);

}  // namespace stored
