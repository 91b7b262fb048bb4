// Pages by scene; see TikoPageFactory.h. The table itself is the game's (app/TikoPageTable.cpp).
#include "core/TikoPageFactory.h"

#include <algorithm>

#include "engine/base/TestResets.h"
#include "engine/formats/LayoutReader.h"
#include "engine/scene/Node.h"

namespace {

// Answers every question about a scene's page from one table, searched from the top until the
// first row with that scene. A scene without a row is no error: it yields a null page or an empty
// list. The picture list merges what the row's layouts use with what the row names itself.
const TikoPageFactory::PageRow* rowOf(CURRENTSCENE scene) {
    for (const TikoPageFactory::PageRow& row : TikoPageFactory::pageTable())
        if (row.scene == scene) return &row;
    return nullptr;
}

#ifdef SALON_TESTING
std::function<engine::Node*(CURRENTSCENE)>& testBuilder() {
    // Built on the first call, so it is ready whichever file's static initialisers run first.
    static auto* builder = new std::function<engine::Node*(CURRENTSCENE)>();  // never destroyed
    return *builder;
}
#endif

}  // namespace

#ifdef SALON_TESTING
void TikoPageFactory::setTestBuilder(std::function<engine::Node*(CURRENTSCENE)> builder) {
    testBuilder() = std::move(builder);
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &TikoPageFactory::resetForTests);
}
#endif

engine::Node* TikoPageFactory::createPage(CURRENTSCENE scene) {
#ifdef SALON_TESTING
    // An empty function tests false, so the table is used unless a test has set a builder.
    if (testBuilder()) return testBuilder()(scene);
#endif
    const TikoPageFactory::PageRow* row = rowOf(scene);
    return row ? row->create() : nullptr;
}

std::vector<std::string> TikoPageFactory::getPageLayouts(CURRENTSCENE scene) {
    const TikoPageFactory::PageRow* row = rowOf(scene);
    return row ? row->layouts : std::vector<std::string>();
}

std::vector<std::string> TikoPageFactory::getPagePictures(CURRENTSCENE scene) {
    const TikoPageFactory::PageRow* row = rowOf(scene);
    if (!row) return {};
    std::vector<std::string> pictures;
    auto add = [&pictures](const std::string& name) {
        if (std::find(pictures.begin(), pictures.end(), name) == pictures.end()) pictures.push_back(name);
    };
    // Layout pictures come first and a repeated name keeps its first place: layouts using a, b and
    // b, c, with a named in the row, give a, b, c.
    for (const std::string& layout : row->layouts)
        for (const std::string& picture : engine::LayoutReader::listPictures(layout)) add(picture);
    for (const std::string& picture : row->pictures) add(picture);
    return pictures;
}
