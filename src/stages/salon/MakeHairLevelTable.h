// The twelve target looks of level play: the five hair parts, then the worn
// items and the skin tone.
// Design note: this is the only copy of the table. The level scoring reads it
// to count matching features, and the asset generator reads it to draw the
// target pictures "3/yangshiL.png", so what the player is asked to match is
// exactly what scores. Header-only and free of engine types for that reason.
#pragma once

#include "state/TOUFA_PART.h"

// One level's target look; the hair is in the shared game state's own record.
struct MAKEHAIR_TARGET {
    int level = 0;
    TOUFA_STATE toufa;       // parts 1..5
    int DressXiangLian = 0;  // necklace, 0 none
    int DressErHuan = 0;     // earrings, 0 none
    int DressTouShi = 0;     // head ornament, 0 none
    int DressLianYiQun = 1;  // clothes
    int SelectRole = 1;      // skin tone / girl
};

inline constexpr int kMakeHairLevelCount = 12;

// Each level: its number; hair parts 1 to 5 as {length, style, colour}; then
// necklace, earrings, head ornament, clothes and skin.
inline constexpr MAKEHAIR_TARGET kMakeHairTargets[kMakeHairLevelCount] = {
    {1,
     {{{CHANGDU_DUAN, YANGSHI_XIAO, YANSE_BLUE}, {CHANGDU_DUAN, YANGSHI_XIAO, YANSE_BLUE},
       {CHANGDU_DUAN, YANGSHI_XIAO, YANSE_PINK}, {CHANGDU_DUAN, YANGSHI_XIAO, YANSE_PINK},
       {CHANGDU_DUAN, YANGSHI_XIAO, YANSE_PINK}}},
     3, 12, 3, 4, 1},
    {2,
     {{{CHANGDU_ZHONG, YANGSHI_DA, YANSE_CHERRY}, {CHANGDU_ZHONG, YANGSHI_DA, YANSE_CHERRY},
       {CHANGDU_CHANG, YANGSHI_DA, YANSE_GOLDEN}, {CHANGDU_CHANG, YANGSHI_DA, YANSE_GOLDEN},
       {CHANGDU_CHANG, YANGSHI_DA, YANSE_GOLDEN}}},
     11, 5, 4, 8, 1},
    {3,
     {{{CHANGDU_DUAN, YANGSHI_DA, YANSE_TANGERINE}, {CHANGDU_DUAN, YANGSHI_DA, YANSE_TANGERINE},
       {CHANGDU_ZHONG, YANGSHI_ZHI, YANSE_TANGERINE}, {CHANGDU_CHANG, YANGSHI_ZHI, YANSE_TANGERINE},
       {CHANGDU_ZHONG, YANGSHI_ZHI, YANSE_SILVER}}},
     7, 2, 2, 11, 1},
    {4,
     {{{CHANGDU_ZHONG, YANGSHI_ZHI, YANSE_LAVENDER}, {CHANGDU_DUAN, YANGSHI_DA, YANSE_LAVENDER},
       {CHANGDU_CHANG, YANGSHI_ZHI, YANSE_MAGENTA}, {CHANGDU_CHANG, YANGSHI_ZHI, YANSE_MAGENTA},
       {CHANGDU_CHANG, YANGSHI_DA, YANSE_LAVENDER}}},
     10, 3, 10, 10, 1},
    {5,
     {{{CHANGDU_DUAN, YANGSHI_ZHI, YANSE_BLUE}, {CHANGDU_DUAN, YANGSHI_ZHI, YANSE_BLUE},
       {CHANGDU_CHANG, YANGSHI_ZHI, YANSE_GOLDEN}, {CHANGDU_CHANG, YANGSHI_ZHI, YANSE_GOLDEN},
       {CHANGDU_CHANG, YANGSHI_DA, YANSE_GOLDEN}}},
     8, 11, 12, 9, 2},
    {6,
     {{{CHANGDU_DUAN, YANGSHI_XIAO, YANSE_COPPER}, {CHANGDU_DUAN, YANGSHI_XIAO, YANSE_COPPER},
       {CHANGDU_ZHONG, YANGSHI_DA, YANSE_COPPER}, {CHANGDU_ZHONG, YANGSHI_DA, YANSE_COPPER},
       {CHANGDU_CHANG, YANGSHI_XIAO, YANSE_COPPER}}},
     10, 10, 1, 1, 2},
    {7,
     {{{CHANGDU_ZHONG, YANGSHI_DA, YANSE_CHESTNUT}, {CHANGDU_ZHONG, YANGSHI_DA, YANSE_CHESTNUT},
       {CHANGDU_ZHONG, YANGSHI_ZHI, YANSE_TANGERINE}, {CHANGDU_ZHONG, YANGSHI_ZHI, YANSE_TANGERINE},
       {CHANGDU_ZHONG, YANGSHI_ZHI, YANSE_BLUE}}},
     12, 1, 1, 7, 2},
    {8,
     {{{CHANGDU_DUAN, YANGSHI_XIAO, YANSE_CHESTNUT}, {CHANGDU_DUAN, YANGSHI_XIAO, YANSE_CHESTNUT},
       {CHANGDU_DUAN, YANGSHI_XIAO, YANSE_BLACK}, {CHANGDU_DUAN, YANGSHI_XIAO, YANSE_BLACK},
       {CHANGDU_DUAN, YANGSHI_XIAO, YANSE_BLACK}}},
     11, 9, 4, 12, 2},
    {9,
     {{{CHANGDU_DUAN, YANGSHI_DA, YANSE_CHESTNUT}, {CHANGDU_ZHONG, YANGSHI_ZHI, YANSE_CHESTNUT},
       {CHANGDU_CHANG, YANGSHI_ZHI, YANSE_CHERRY}, {CHANGDU_CHANG, YANGSHI_ZHI, YANSE_CHERRY},
       {CHANGDU_CHANG, YANGSHI_ZHI, YANSE_CHERRY}}},
     4, 4, 11, 6, 3},
    {10,
     {{{CHANGDU_DUAN, YANGSHI_XIAO, YANSE_TANGERINE}, {CHANGDU_DUAN, YANGSHI_XIAO, YANSE_TANGERINE},
       {CHANGDU_DUAN, YANGSHI_XIAO, YANSE_GOLDEN}, {CHANGDU_DUAN, YANGSHI_XIAO, YANSE_GOLDEN},
       {CHANGDU_ZHONG, YANGSHI_DA, YANSE_GOLDEN}}},
     2, 11, 7, 3, 3},
    {11,
     {{{CHANGDU_ZHONG, YANGSHI_DA, YANSE_GOLDEN}, {CHANGDU_ZHONG, YANGSHI_DA, YANSE_GOLDEN},
       {CHANGDU_CHANG, YANGSHI_DA, YANSE_BLUE}, {CHANGDU_CHANG, YANGSHI_DA, YANSE_BLUE},
       {CHANGDU_CHANG, YANGSHI_ZHI, YANSE_PINK}}},
     7, 2, 6, 9, 3},
    {12,
     {{{CHANGDU_DUAN, YANGSHI_XIAO, YANSE_MAGENTA}, {CHANGDU_DUAN, YANGSHI_XIAO, YANSE_MAGENTA},
       {CHANGDU_ZHONG, YANGSHI_DA, YANSE_MAGENTA}, {CHANGDU_ZHONG, YANGSHI_DA, YANSE_MAGENTA},
       {CHANGDU_CHANG, YANGSHI_DA, YANSE_MINT}}},
     12, 3, 5, 5, 3},
};

// The target of level L (1..12), or null for any other number.
constexpr const MAKEHAIR_TARGET* getMakeHairTarget(int level) {
    return (level >= 1 && level <= kMakeHairLevelCount) ? &kMakeHairTargets[level - 1] : nullptr;
}
