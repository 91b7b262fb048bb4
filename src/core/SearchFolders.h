// The folders below the asset root that the game's files are looked up in,
// in this order, before the root itself. The game, the asset generator and
// the layout preview all go by this one list.
//
// Design note: it includes nothing, so the build-time tools can share it
// without the engine or the game code.
#pragma once

inline constexpr const char* kAssetSearchFolders[] = {"common", "sound", "particle"};

// The pictures with words of each language (index = language number 1..12)
// sit in a folder of their own that stands in front of the folders above, so
// a page that loads "fcm.png" gets the child's language without code of its
// own. Inside it the tree is mirrored, with the pictures of "common" at its
// root. Language 1 has no folder: the common pictures carry its words.
inline constexpr int kLanguageCount = 12;
inline constexpr const char* kLanguageFolders[kLanguageCount + 1] = {
    "",           "",           "lang/en", "lang/ar", "lang/pt", "lang/es", "lang/vi",
    "lang/id",    "lang/ru",    "lang/fr", "lang/ko", "lang/ja", "lang/th"};
