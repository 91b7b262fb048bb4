// The twelve target looks of level play: for every hair part its style,
// colour and length, then the worn items and the skin tone.
// Design note: this is the only copy of the table. The level scoring reads it
// to count matching features, and the asset generator reads it to draw the
// target pictures "3/yangshiL.png", so what the player is asked to match is
// exactly what scores. Header-only and free of engine types for that reason.
#pragma once

// One hair part of a target look (codes as in the hair model: style 1 straight,
// 2 big curls, 3 small curls; colour 1..12; length 1 short, 2 medium, 3 long).
struct MAKEHAIR_PART_TARGET {
    int ToufaYangShi = 1;
    int ToufaYanSe = 1;
    int ToufaChangDu = 3;
};

// One level's target look. Parts are indexed 0..4 for hair parts 1..5.
struct MAKEHAIR_TARGET {
    int level = 0;
    MAKEHAIR_PART_TARGET part[5] = {};
    int DressXiangLian = 0;  // necklace, 0 none
    int DressErHuan = 0;     // earrings, 0 none
    int DressTouShi = 0;     // head ornament, 0 none
    int DressLianYiQun = 1;  // clothes
    int SelectRole = 1;      // skin tone / girl
};

inline constexpr int kMakeHairLevelCount = 12;

// Cells are {style, colour, length}; items are necklace, earrings, head ornament, clothes, skin.
inline constexpr MAKEHAIR_TARGET kMakeHairTargets[kMakeHairLevelCount] = {
    {1, {{3, 7, 1}, {3, 7, 1}, {3, 5, 1}, {3, 5, 1}, {3, 5, 1}}, 3, 12, 3, 4, 1},
    {2, {{2, 11, 2}, {2, 11, 2}, {2, 2, 3}, {2, 2, 3}, {2, 2, 3}}, 11, 5, 4, 8, 1},
    {3, {{2, 9, 1}, {2, 9, 1}, {1, 9, 2}, {1, 9, 3}, {1, 10, 2}}, 7, 2, 2, 11, 1},
    {4, {{1, 6, 2}, {2, 6, 1}, {1, 12, 3}, {1, 12, 3}, {2, 6, 3}}, 10, 3, 10, 10, 1},
    {5, {{1, 7, 1}, {1, 7, 1}, {1, 2, 3}, {1, 2, 3}, {2, 2, 3}}, 8, 11, 12, 9, 2},
    {6, {{3, 4, 1}, {3, 4, 1}, {2, 4, 2}, {2, 4, 2}, {3, 4, 3}}, 10, 10, 1, 1, 2},
    {7, {{2, 1, 2}, {2, 1, 2}, {1, 9, 2}, {1, 9, 2}, {1, 7, 2}}, 12, 1, 1, 7, 2},
    {8, {{3, 1, 1}, {3, 1, 1}, {3, 3, 1}, {3, 3, 1}, {3, 3, 1}}, 11, 9, 4, 12, 2},
    {9, {{2, 1, 1}, {1, 1, 2}, {1, 11, 3}, {1, 11, 3}, {1, 11, 3}}, 4, 4, 11, 6, 3},
    {10, {{3, 9, 1}, {3, 9, 1}, {3, 2, 1}, {3, 2, 1}, {2, 2, 2}}, 2, 11, 7, 3, 3},
    {11, {{2, 2, 2}, {2, 2, 2}, {2, 7, 3}, {2, 7, 3}, {1, 5, 3}}, 7, 2, 6, 9, 3},
    {12, {{3, 12, 1}, {3, 12, 1}, {2, 12, 2}, {2, 12, 2}, {2, 8, 3}}, 12, 3, 5, 5, 3},
};

// The target of level L (1..12), or null for any other number.
constexpr const MAKEHAIR_TARGET* getMakeHairTarget(int level) {
    return (level >= 1 && level <= kMakeHairLevelCount) ? &kMakeHairTargets[level - 1] : nullptr;
}
