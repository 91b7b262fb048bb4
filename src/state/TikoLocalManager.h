// Every key of the persistent store, with its kind and default, and the moves
// between the store and the managers: everything is read once at start-up,
// afterwards the managers are authoritative and the store is only written.
// Each write goes to engine::KeyValueStore, which commits it before returning.
//
// Keys (exact, case-sensitive):
//   "yinsi_agree"      bool  false  consent given on the consent page
//   "isAuthority"      bool  false  support permission
//   "has_pingfen"      bool  false  the player rated the game
//   "language"         int   0      current language; 0 = never chosen
//   "sound_flag"       bool  true   music and effects audible
//   "hair" id "_score" int   0      stars of salon level id (1..12)
//
// Design note: a stored value that cannot be valid reads as the default: a
// language outside 1..12 as 0 (so the host is asked), a score outside 0..3
// as 0. The store itself already turns a missing key or a key of the other
// kind into the default.
#pragma once

#include <string>

class TikoLocalManager {
public:
    static constexpr const char* kYinSiAgree = "yinsi_agree";
    static constexpr const char* kIsAuthority = "isAuthority";
    static constexpr const char* kHasPingFen = "has_pingfen";
    static constexpr const char* kLanguage = "language";
    static constexpr const char* kSoundFlag = "sound_flag";
    static constexpr bool kYinSiAgreeDefault = false;
    static constexpr bool kIsAuthorityDefault = false;
    static constexpr bool kHasPingFenDefault = false;
    static constexpr int kLanguageDefault = 0;
    static constexpr bool kSoundFlagDefault = true;
    static constexpr int kHairScoreDefault = 0;
    // "hair" + id in plain decimal + "_score": level 3 gives "hair3_score".
    static std::string getHairScoreKey(int id);

    static TikoLocalManager* getInstance();  // created on first use, never destroyed
#ifdef SALON_TESTING
    static void resetInstance();
#endif

    // Loads language, map, sound flag and level scores, in that order. Once, at start-up.
    // It fills managers of the framework and the salon, which stand above the
    // state, so the game defines it (app/TikoReadLocal.cpp).
    void onReadLocal();
    // The stored values as they are; onReadLocal turns an invalid one into the default.
    int getLanguage() const;
    bool getSoundFlag() const;
    int getHairScore(int level) const;
    // Each manager writes its keys through these when its state changes.
    void onWriteLocal_Language(int language);
    void onWriteLocal_Sound(bool soundOn);
    void onWirteLocal_Hair(int level, int score);  // one level's stars

    // The single-dialog flags, read and written straight through.
    bool getYinSiAgree() const;
    void setYinSiAgree(bool agree);
    bool getIsAuthority() const;
    void setIsAuthority(bool authority);
    bool getHasPingFen() const;
    void setHasPingFen(bool rated);

private:
    TikoLocalManager() = default;
    static TikoLocalManager* instance_;
};
