// The folders below the asset root that the game's files are looked up in,
// in this order, before the root itself. The game, the asset generator and
// the layout preview all go by this one list.
//
// Design note: it includes nothing, so the build-time tools can share it
// without the engine or the game code.
#pragma once

inline constexpr const char* kAssetSearchFolders[] = {"common", "sound", "particle"};
