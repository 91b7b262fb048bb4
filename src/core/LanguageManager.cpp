// The current language; see LanguageManager.h.
#include "core/LanguageManager.h"

#include <climits>

#include "bridge/HostAnswer.h"
#include "core/SearchFolders.h"
#include "core/TikoSDKManager.h"
#include "engine/base/Log.h"
#include "engine/base/TestResets.h"
#include "engine/platform/FileUtils.h"
#include "state/TikoLocalManager.h"

// Keeps one current language and carries a change through to the picture search paths and the
// local store. A request for no language turns into one question to the host, whose answer comes
// back through onHostLanguage and, if valid, enters setCurrentLanguage again as a number from 1 to
// 12.
LanguageManager* LanguageManager::instance_ = nullptr;

LanguageManager* LanguageManager::getInstance() {
    if (!instance_) instance_ = new LanguageManager();
    return instance_;
}

#ifdef SALON_TESTING
void LanguageManager::resetInstance() {
    delete instance_;
    instance_ = nullptr;
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &LanguageManager::resetInstance);
}
#endif

void LanguageManager::setCurrentLanguage(LANGUAGE_TYPE language) {
    if (language == LANGUAGE_NONE) {
        if (askedHost_) return;
        // Set before the answer is handled, so an unusable answer still uses up the one question.
        askedHost_ = true;
        // No number, or one beyond an int, is 0: no language.
        onHostLanguage(readHostInteger(TikoSDKManager::getLanguage(), INT_MIN, INT_MAX).value_or(0));
        return;
    }
    if (!isLanguage(language)) {
        engine::log("language: %d is not a language, kept %d", static_cast<int>(language),
                    static_cast<int>(current_));
        return;
    }
    current_ = language;
    applySearchPath();
    TikoLocalManager::getInstance()->onWriteLocal_Language(static_cast<int>(current_));
}

void LanguageManager::applySearchPath() const {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    std::vector<std::string> paths;
    const std::string mine = kLanguageFolders[current_];
    if (!mine.empty()) paths.push_back(mine);
    for (const std::string& path : files.getSearchPaths()) {
        bool language = false;
        // Empty table entries are skipped, so they match no search path. With language 2, the list
        // lang/fr, common, sound becomes lang/en, common, sound.
        for (const char* folder : kLanguageFolders) language = language || (*folder && path == folder);
        if (!language) paths.push_back(path);
    }
    // An unchanged list is not set again.
    if (paths != files.getSearchPaths()) files.setSearchPaths(paths);
}

void LanguageManager::onHostLanguage(int language) {
    // Also set when the answer arrives by a direct call, so a later request for no language does
    // not ask.
    askedHost_ = true;
    if (!isLanguage(language)) {
        engine::log("language: host answered %d, kept %d", language, static_cast<int>(current_));
        return;
    }
    setCurrentLanguage(static_cast<LANGUAGE_TYPE>(language));
}
