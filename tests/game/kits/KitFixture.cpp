// The kit tests' fixture; see KitFixture.h.
#include "KitFixture.h"

#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoScreenManager.h"
#include "engine/render/MotionStreak.h"

using namespace engine;

// Builds the tool boxes that the kit tests drag from and gives them helpers to find tools, count
// trails and move a finger. A test calls openWindow first, since the boxes hang on the main layer
// of the running scene and take their scale from the window. Both kinds of box are made from the
// same generated layout string, and only the paged one is then brought to its first page.
const char* const KitFixture::kToolNames[9] = {"niezi", "huasa",   "xifa",  "hufa", "chongxi",
                                               "chuifeng", "jiandao", "shuzi", "penwu"};

void KitFixture::SetUp() {
    GameFixture::SetUp();
    useAssetTree();
}

void KitFixture::openWindow(float w, float h) {
    director()->setWinSize(Size(w, h));
    buildRunningScene();
}

float KitFixture::fitScale() { return TikoScreenManager::getInstance()->getScreenSmallScale(768.f, 1024.f); }

std::string KitFixture::pagedLayout() {
    // Tools 110 x 110 at x = 160, 384, 608, y = 140 of each page; shadows below them.
    const char* pictures[9] = {"2/2/toushi_ui1.png",    "2/2/erhuan_ui3.png", "2/2/xianglian_ui2.png",
                               "2/2/yanse_ui1.png",     "2/2/fuse_ui01.png",  "2/2/toushi_ui4.png",
                               "2/2/xianglian_ui5.png", "2/2/erhuan_ui6.png", "2/2/yanse_ui3.png"};
    std::string pages;
    for (int p = 1; p <= 3; ++p) {
        std::string tools;
        for (int k = 0; k < 3; ++k) {
            // Runs from 0 to 8 over the three pages. Page 2 with k = 1 gives i = 4: the tool
            // "chongxi" with tag 5 at x = 384, inside a page node that itself sits at x = 768.
            const int i = (p - 1) * 3 + k;
            const std::string x = std::to_string(160 + 224 * k), tag = std::to_string(i + 1);
            // The shadow is written before its tool and so is drawn beneath it. The comma goes in
            // front of every entry but the first, which keeps the list valid JSON.
            tools += std::string(tools.empty() ? "" : ",") +
                     R"({"type":"sprite","name":"yingzi","tag":)" + tag +
                     R"(,"picture":"kaichang/yingzi.png","scale":[0.4,0.5],"position":[)" + x + R"(,80]},)" +
                     R"({"type":"sprite","name":")" + kToolNames[i] + R"(","tag":)" + tag + R"(,"picture":")" +
                     pictures[i] + R"(","position":[)" + x + R"(,140]})";
        }
        pages += std::string(pages.empty() ? "" : ",") + R"({"type":"node","name":"tool)" + std::to_string(p) +
                 R"(","position":[)" + std::to_string((p - 1) * 768) + R"(,0],"children":[)" + tools + "]}";
    }
    return R"({"version":1,"name":"box","size":[768,1024],"children":[)"
           R"({"type":"node","name":"bg","size":[768,240]},)"
           R"({"type":"node","name":"tool","children":[)" +
           pages + "]}]}";
}

PagedBox* KitFixture::addPagedBox() {
    PagedBox* box = PagedBox::create(pagedLayout());
    TikoMainLayer::getInstance()->addChild(box);
    // The page count is set before the first page is shown, and the snap time is then run out so
    // that tests find the tools at rest.
    box->setMaxPage(3);
    box->onInitPage(true, 0.f);
    advance(TikoMoveToolView::kSnapTime);
    return box;
}

PlainBox* KitFixture::addPlainBox() {
    PlainBox* box = PlainBox::create(pagedLayout());
    TikoMainLayer::getInstance()->addChild(box);
    return box;
}

// Searches page by page and returns the first match, or null if there is no container or no such
// tool. Shadows need the tag, as one name serves all nine.
Node* KitFixture::tool(TikoToolView* box, const std::string& name, int tag) {
    Node* container = box->getToolContainer();
    if (!container) return nullptr;
    for (Node* group : container->getChildren())
        if (Node* t = child(group, name, tag)) return t;
    return nullptr;
}

int KitFixture::streaksOnEffectLayer() {
    int n = 0;
    for (Node* node : TikoEffectLayer::getInstance()->getChildren())
        if (dynamic_cast<MotionStreak*>(node)) ++n;
    return n;
}

// With n = 4 the moves go to 1/4, 1/2, 3/4 and the whole of the way, so the last one reaches b. An
// n of 0 sends nothing.
void KitFixture::moveSteps(const Vec2& a, const Vec2& b, int n) {
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        move(Vec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t));
    }
}
