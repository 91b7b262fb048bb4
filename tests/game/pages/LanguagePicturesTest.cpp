// Pictures with words in the child's language: the home page, built in a
// language, shows that language's pictures of its buttons and badges; a
// picture that a language has no file for comes from the common folder; a
// change of language moves the folder at the front of the search paths.
#include "PagesFixture.h"

#include <algorithm>
#include <filesystem>

#include "core/LanguageManager.h"
#include "core/SearchFolders.h"
#include "core/TikoMainLayer.h"
#include "core/TikoScreenManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "play/NodePath.h"

namespace {

using engine::FileUtils;
using engine::Node;

// The asset root, ending in "/".
std::string rootDir() {
    std::string root = FileUtils::getInstance().getResourceRoot();
    if (root.empty() || root.back() != '/') root += '/';
    return root;
}

// The full path of the texture a node shows, "" when none.
std::string texturePath(const Node* node) {
    const engine::Sprite* sprite = dynamic_cast<const engine::Sprite*>(node);
    if (const auto* item = dynamic_cast<const engine::MenuItemSprite*>(node)) sprite = item->getNormalImage();
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

class LanguagePicturesTest : public PagesFixture {
protected:
    // The home page in language, as it would be built after that language was stored.
    void enterHome(LANGUAGE_TYPE language) {
        LanguageManager::getInstance()->setCurrentLanguage(language);
        setWindow(768, 1024);
        TikoScreenManager::getInstance()->changeScene(SCENE_HOME, false);
        frames(2);
    }
    // Where the shown node with that picture got it from, below the asset root.
    std::string shownFrom(const std::string& picture) const {
        const std::optional<NodePath> path = NodePath::parse("=" + picture);
        Node* node = path ? path->find(scene) : nullptr;
        if (!node) return "(not shown)";
        std::string full = texturePath(node);
        const std::string root = rootDir();
        if (full.compare(0, root.size(), root) == 0) full = full.substr(root.size());
        return full;
    }
};

TEST_F(LanguagePicturesTest, TheHomePageButtonsShowTheLanguagesOwnPictures) {
    // The words on the privacy and rating buttons and the anti-addiction badge
    // (the more-games frame only shows with a promotion service); language 1 is drawn in the common pictures.
    struct Case {
        LANGUAGE_TYPE language;
        const char* folder;
    };
    const Case cases[] = {{LANGUAGE_ZHONGWEN, "common/"},
                          {LANGUAGE_YINGYU, "lang/en/"},
                          {LANGUAGE_ALABOYU, "lang/ar/"},
                          {LANGUAGE_RIYU, "lang/ja/"}};
    const struct {
        const char* picture;     // as the page names it
        const char* commonPath;  // where language 1 finds it
        const char* ownPath;     // below a language's folder
    } pictures[] = {
        {"yinsizhengce/yinsizhengce_btn.png", "yinsizhengce/yinsizhengce_btn.png", "yinsizhengce/yinsizhengce_btn.png"},
        {"rateus/pingjia_zhongwen.png", "rateus/pingjia_zhongwen.png", "rateus/pingjia_zhongwen.png"},
        {"fcm.png", "common/fcm.png", "fcm.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        enterHome(c.language);
        for (const auto& p : pictures) {
            const std::string expected = c.language == LANGUAGE_ZHONGWEN
                                             ? std::string(p.commonPath)
                                             : std::string(c.folder) + p.ownPath;
            EXPECT_EQ(shownFrom(p.picture), expected) << p.picture;
        }
    }
}

TEST_F(LanguagePicturesTest, APictureALanguageHasNoFileForComesFromTheCommonFolder) {
    LanguageManager::getInstance()->setCurrentLanguage(LANGUAGE_YINGYU);
    const FileUtils& files = FileUtils::getInstance();
    const std::string root = rootDir();
    // Pictures without words are only in the common tree...
    EXPECT_EQ(files.fullPathForFilename("hui.png"), root + "common/hui.png");
    EXPECT_EQ(files.fullPathForFilename("kaichang/bg.png"), root + "kaichang/bg.png");
    // ... and the English rating words are drawn in English in the common tree itself.
    EXPECT_EQ(files.fullPathForFilename("pingfen_res/w_yingwen_1.png"), root + "pingfen_res/w_yingwen_1.png");
    // Arabic has its own.
    LanguageManager::getInstance()->setCurrentLanguage(LANGUAGE_ALABOYU);
    EXPECT_EQ(files.fullPathForFilename("pingfen_res/w_yingwen_1.png"), root + "lang/ar/pingfen_res/w_yingwen_1.png");
}

TEST_F(LanguagePicturesTest, OnlyTheCurrentLanguagesFolderStandsInFrontOfTheCommonOnes) {
    const FileUtils& files = FileUtils::getInstance();
    const std::vector<std::string> common = files.getSearchPaths();  // language 1: no folder of its own
    for (const std::string& path : common) EXPECT_EQ(path.rfind("lang/", 0), std::string::npos) << path;
    for (int language : {3, 12, 2, 1}) {
        LanguageManager::getInstance()->setCurrentLanguage(static_cast<LANGUAGE_TYPE>(language));
        std::vector<std::string> expected = common;
        if (language != 1) expected.insert(expected.begin(), kLanguageFolders[language]);
        EXPECT_EQ(files.getSearchPaths(), expected) << "language " << language;
    }
    // Not a language: the folder stays.
    LanguageManager::getInstance()->setCurrentLanguage(LANGUAGE_TAIYU);
    LanguageManager::getInstance()->onHostLanguage(13);
    EXPECT_EQ(files.getSearchPaths().front(), "lang/th");
}

// Every language's folder holds the same pictures, one for each picture with
// words (English has none of those the common tree draws in English).
TEST_F(LanguagePicturesTest, EveryLanguageFolderHoldsTheSamePictures) {
    const std::string root = rootDir();
    auto listed = [&](const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root + folder))
            if (entry.is_regular_file()) names.push_back(std::filesystem::relative(entry.path(), root + folder).string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> arabic = listed(kLanguageFolders[LANGUAGE_ALABOYU]);
    EXPECT_GE(arabic.size(), 20u);
    for (int language = LANGUAGE_PUTAOYAYU; language <= kLanguageCount; ++language)
        EXPECT_EQ(listed(kLanguageFolders[language]), arabic) << kLanguageFolders[language];
    std::vector<std::string> english = listed(kLanguageFolders[LANGUAGE_YINGYU]);
    for (const char* own : {"pingfen_res/w_yingwen_1.png", "pingfen_res/w_yingwen_2.png", "pingfen_res/w_yingwen_3.png",
                            "pingfen_res/w_yingwen_4.png", "yinsizhengce/yinsizhengce_btn_en.png"})
        english.push_back(own);
    std::sort(english.begin(), english.end());
    EXPECT_EQ(english, arabic);
}

}  // namespace
