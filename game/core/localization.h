// The game's texts by key: a table read from the current language's "Localized_<code>" file
// on first use, emptied when the player changes the language, answering the key itself for
// anything the file does not define. Main thread only.
#pragma once

#include <functional>

// The text of `key` in the current language, or `key` itself when the file has no non-empty
// value for it. `comment` is not used (callers pass ""). The text stays valid until the next
// resetLocalization.
const char* localize(const char* key, const char* comment);

// Empties the table; the next localize reads the file of the then current language.
void resetLocalization();

// "Localized_en", "Localized_zh_CN", ... for language indices 0-15; any other index gives
// the English file.
const char* localizationFileName(int index);

// Where the current language index comes from (the game installs its own; until then it
// is 0, English). An empty function restores that default.
void setLocalizationLanguageSource(std::function<int()> source);
