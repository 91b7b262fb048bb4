// The current language: taken from the device through the host on the first
// launch, stored, and read back on every later launch.
//
// Design note: the host is asked at most once per process. Its answer must be
// 1 to 12; an answer of 0 or anything else keeps the current language, is not
// stored and is not asked for again (asking again would loop without end).
#pragma once

enum LANGUAGE_TYPE : int {
    LANGUAGE_NONE = 0,  // never chosen; never made current
    LANGUAGE_ZHONGWEN = 1,
    LANGUAGE_YINGYU = 2,
    LANGUAGE_ALABOYU = 3,
    LANGUAGE_PUTAOYAYU = 4,
    LANGUAGE_XIBANYAYU = 5,
    LANGUAGE_YUENANYU = 6,
    LANGUAGE_YINNIYU = 7,
    LANGUAGE_EYU = 8,
    LANGUAGE_FAYU = 9,
    LANGUAGE_HANYU = 10,
    LANGUAGE_RIYU = 11,
    LANGUAGE_TAIYU = 12,
};

class LanguageManager {
public:
    static LanguageManager* getInstance();  // created on first use, never destroyed
#ifdef SALON_TESTING
    static void resetInstance();
#endif

    LANGUAGE_TYPE getCurrentLanguage() const { return current_; }
    // 0: ask the host (once per process). 1..12: make it current and store it.
    // Anything else is ignored.
    void setCurrentLanguage(LANGUAGE_TYPE language);
    // The host's answer, as its leading integer; the same rules as above, but never asks again.
    void onHostLanguage(int language);

    static bool isLanguage(int value) { return value >= LANGUAGE_ZHONGWEN && value <= LANGUAGE_TAIYU; }

    // Puts the current language's picture folder in front of the search
    // paths (and takes out any other language's folder); done whenever the
    // language changes and when the search paths are laid down.
    void applySearchPath() const;

private:
    LanguageManager() = default;

    LANGUAGE_TYPE current_ = LANGUAGE_ZHONGWEN;
    bool askedHost_ = false;
    static LanguageManager* instance_;
};
