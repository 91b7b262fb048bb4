// Lookups in the scene table; see TikoSceneTable.h. The rows themselves are the game's (app/TikoSceneRows.cpp).
#include "core/TikoSceneTable.h"

#include <algorithm>

#include "engine/base/TestResets.h"
#include "engine/formats/LayoutReader.h"
#include "engine/scene/Node.h"

namespace {

// Answers questions about a scene by scanning the game's rows from the front, so the first row
// with a matching scene or map step wins. Lookups by scene go through findRow, whose null means
// there is no such row: rowOf turns that into a shared default row, createPage into a null page.
// The picture and layout lists are built afresh on each call, so pictures that depend on the game
// state are those of that moment.
const SCENE_ROW* findRow(CURRENTSCENE scene) {
    for (const SCENE_ROW& row : TikoSceneTable::rows())
        if (row.scene == scene) return &row;
    return nullptr;
}

#ifdef SALON_TESTING
std::function<engine::Node*(CURRENTSCENE)>& testBuilder() {
    static auto* builder = new std::function<engine::Node*(CURRENTSCENE)>();  // never destroyed
    return *builder;
}
#endif

}  // namespace

#ifdef SALON_TESTING
void TikoSceneTable::setTestBuilder(std::function<engine::Node*(CURRENTSCENE)> builder) {
    testBuilder() = std::move(builder);
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &TikoSceneTable::resetForTests);
}
#endif

const SCENE_ROW& TikoSceneTable::rowOf(CURRENTSCENE scene) {
    // Callers receive a reference, so the fallback row has to outlive the call.
    static const SCENE_ROW* const unknown = new SCENE_ROW();  // never destroyed
    const SCENE_ROW* row = findRow(scene);
    return row ? *row : *unknown;
}

const SCENE_ROW& TikoSceneTable::currentRow() { return rowOf(TikoScreenManager::getInstance()->getCurrentScene()); }

CURRENTSCENE TikoSceneTable::sceneOfMapStep(int tag) {
    // Answered before the scan, because a row whose mapStep is 0 would otherwise match and be
    // opened.
    if (tag == 0) return SCENE_NONE;
    for (const SCENE_ROW& row : rows())
        if (row.mapStep == tag) return row.scene;
    return SCENE_NONE;
}

engine::Node* TikoSceneTable::createPage(CURRENTSCENE scene) {
    if (!findRow(scene)) return nullptr;  // an unknown scene builds nothing, not even a test's page
#ifdef SALON_TESTING
    if (testBuilder()) return testBuilder()(scene);
#endif
    const SCENE_ROW* row = findRow(scene);
    return row->page ? row->page() : nullptr;
}

std::vector<std::string> TikoSceneTable::getPageLayouts(CURRENTSCENE scene) { return rowOf(scene).layouts; }

std::vector<std::string> TikoSceneTable::getPagePictures(CURRENTSCENE scene) {
    const SCENE_ROW& row = rowOf(scene);
    std::vector<std::string> pictures;
    // Keeps the first-seen order and drops repeats: layouts listing a, b and b, c, followed by the
    // row's own picture a, give a, b, c.
    auto add = [&pictures](const std::string& name) {
        if (std::find(pictures.begin(), pictures.end(), name) == pictures.end()) pictures.push_back(name);
    };
    for (const std::string& layout : row.layouts)
        for (const std::string& picture : engine::LayoutReader::listPictures(layout)) add(picture);
    for (const std::string& picture : row.pictures) add(picture);
    if (row.picturesNow)
        for (const std::string& picture : row.picturesNow()) add(picture);
    return pictures;
}
