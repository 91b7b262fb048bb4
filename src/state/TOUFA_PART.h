// The hair model: the codes of a hair part's length, style and colour, one
// part as a record, and the girl's five parts together. The shared game
// state keeps the current hair in it, every level target is written in it,
// and the asset generator composes the target pictures from it.
//
// Design note: parts are numbered 1 to 5 everywhere (they are also the tags
// of the hair sprites); TOUFA_STATE::part(p) is the only place that turns a
// part number into an index. Header-only and free of engine types, so that
// the asset generator can use it as it is.
#pragma once

// Length code: also names the hair sprites and the picture folders.
enum TOUFA_CHANGDU : int {
    CHANGDU_DUAN = 1,   // short, "duan"
    CHANGDU_ZHONG = 2,  // medium, "zhong"
    CHANGDU_CHANG = 3,  // long, "chang"
};

// Style code: its word stands in the picture names.
enum TOUFA_YANGSHI : int {
    YANGSHI_ZHI = 1,   // straight, "zhi"
    YANGSHI_DA = 2,    // big curls, "da"
    YANGSHI_XIAO = 3,  // small curls, "xiao"
};

// Colour code, written in decimal into picture names; named after the
// palette's hair swatches of the same number. Chestnut is the natural colour.
enum TOUFA_YANSE : int {
    YANSE_CHESTNUT = 1,
    YANSE_GOLDEN = 2,
    YANSE_BLACK = 3,
    YANSE_COPPER = 4,
    YANSE_PINK = 5,
    YANSE_LAVENDER = 6,
    YANSE_BLUE = 7,
    YANSE_MINT = 8,
    YANSE_TANGERINE = 9,
    YANSE_SILVER = 10,
    YANSE_CHERRY = 11,
    YANSE_MAGENTA = 12,
};

inline constexpr TOUFA_CHANGDU kToufaChangDus[] = {CHANGDU_DUAN, CHANGDU_ZHONG, CHANGDU_CHANG};
inline constexpr TOUFA_YANGSHI kToufaYangShis[] = {YANGSHI_ZHI, YANGSHI_DA, YANGSHI_XIAO};
inline constexpr int kToufaYanSeCount = 12;
inline constexpr int kToufaPartCount = 5;

// One hair part. The default is the salon's starting look: long, straight, natural.
struct TOUFA_PART {
    TOUFA_CHANGDU changDu = CHANGDU_CHANG;
    TOUFA_YANGSHI yangShi = YANGSHI_ZHI;
    TOUFA_YANSE yanSe = YANSE_CHESTNUT;

    constexpr bool operator==(const TOUFA_PART& other) const {
        return changDu == other.changDu && yangShi == other.yangShi && yanSe == other.yanSe;
    }
    constexpr bool operator!=(const TOUFA_PART& other) const { return !(*this == other); }
};

// The five parts of the girl's hair.
struct TOUFA_STATE {
    TOUFA_PART parts[kToufaPartCount] = {};

    static constexpr bool isPart(int p) { return p >= 1 && p <= kToufaPartCount; }
    // Part p, 1 to 5; p must pass isPart.
    constexpr const TOUFA_PART& part(int p) const { return parts[p - 1]; }
    constexpr TOUFA_PART& part(int p) { return parts[p - 1]; }
};

// The words of the codes in node and picture names; "" for a code outside 1..3.
constexpr const char* getChangDuName(int changDu) {
    switch (changDu) {
        case CHANGDU_DUAN: return "duan";
        case CHANGDU_ZHONG: return "zhong";
        case CHANGDU_CHANG: return "chang";
        default: return "";
    }
}
constexpr const char* getYangShiName(int yangShi) {
    switch (yangShi) {
        case YANGSHI_ZHI: return "zhi";
        case YANGSHI_DA: return "da";
        case YANGSHI_XIAO: return "xiao";
        default: return "";
    }
}
