// The salon's main tool box; see MakeHairToolView.h.
#include "stages/salon/MakeHairToolView.h"

#include <new>

#include "core/TikoReaderManager.h"
#include "core/TikoSoundManager.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "stages/salon/MakeHairListView.h"
#include "stages/salon/MakeHairView.h"
#include "state/TikoData.h"

using namespace engine;

namespace {
// Runs the salon's tool box, where some tools are dragged onto the hair and others open an item
// list. A static table ties each tool's node name to its drag picture, tip offset, spray, sound,
// list and page action. During a drag the tip is tested against the areas under the page's "hit"
// node, and the area's tag links it to a visible hair node, which turns grey. On release the row's
// action is called on that hair, while a click opens the row's list on the page's strip.
constexpr Color3B kGrey{160, 160, 160};
constexpr Color3B kWhite{255, 255, 255};
}  // namespace

const MakeHairToolView::Tool* MakeHairToolView::findTool(const std::string& name) {
    static const Tool kTools[] = {
        {"jiandao", "2/3/dh2.png", -0.7f, 0.69f, "", 0.f, 0.f, "", 0, false, &MakeHairView::addJianDaoAction},
        {"shengfashui", "2/3/dh3.png", -0.8f, 0.69f, "penwu.plist", 0.05f, 0.9f, "penshui.mp3", 0, false,
         &MakeHairView::addShengFaShuiAction},
        {"zhifaban", "2/3/dh5.png", -0.65f, 0.44f, "", 0.f, 0.f, "", 0, false, &MakeHairView::addZhiFaBanAction},
        {"dajuanfaqi", "2/3/dh7.png", -0.53f, 0.5f, "", 0.f, 0.f, "", 0, false, &MakeHairView::addDaJuanFaQiAction},
        {"xiaojuanfaqi", "2/3/dh9.png", -0.58f, 0.46f, "", 0.f, 0.f, "", 0, false,
         &MakeHairView::addXiaoJuanFaQiAction},
        {"ranseji", "2/3/dh10.png", -0.64f, 0.43f, "", 0.f, 0.f, "", MAKE_HAIR_LIST_YANSE, false,
         &MakeHairView::addRanSeJiAction},
        {"fendihe", "", 0.f, 0.f, "", 0.f, 0.f, "", MAKE_HAIR_LIST_FUSE, false, nullptr},
        {"yifu", "", 0.f, 0.f, "", 0.f, 0.f, "", MAKE_HAIR_LIST_YIFU, true, nullptr},
        {"toushi", "", 0.f, 0.f, "", 0.f, 0.f, "", MAKE_HAIR_LIST_TOUSHI, true, nullptr},
        {"xianglian", "", 0.f, 0.f, "", 0.f, 0.f, "", MAKE_HAIR_LIST_XIANGLIAN, true, nullptr},
        {"erhuan", "", 0.f, 0.f, "", 0.f, 0.f, "", MAKE_HAIR_LIST_ERHUAN, true, nullptr},
    };
    // The names must equal the layout's node names exactly; a node without a row can be neither
    // dragged nor used to open a list.
    for (const Tool& tool : kTools)
        if (name == tool.name) return &tool;
    return nullptr;
}

MakeHairToolView* MakeHairToolView::create() { return finishCreate(new (std::nothrow) MakeHairToolView()); }

void MakeHairToolView::onRun() {
    // The mode is read once, here, so it must be in TikoData before this box runs; it decides both
    // the layout and the number of pages.
    const bool level = TikoData::getInstance()->getSelectModel() != 0;
    Node* ui = TikoReaderManager::getNodeFromStudio(level ? "2_ui_1.csb" : "2_ui_2.csb", ALIGN_CENTER_BOTTOM,
                                                    SCALE_FULL_X, 768, 1024);
    setUINode(ui);
    setMaxPage(level ? kLevelPages : kFreePages);
    addChild(ui);
    onInitPage(false, kGlimpseDelay);
}

// Null unless the parent is the salon page, so the methods below check it before use.
MakeHairView* MakeHairToolView::page() const { return dynamic_cast<MakeHairView*>(getParent()); }

void MakeHairToolView::showList(int list) {
    MakeHairView* view = page();
    if (MakeHairListView* strip = view ? view->getListView() : nullptr) strip->onAddList(static_cast<MAKE_HAIR_LIST>(list));
}

// Moves the touch point to the working end of the dragged picture, with offsets as fractions of
// its scaled size. For "jiandao" on an unscaled 100 by 200 copy, a touch at (300, 400) gives 300 -
// 70 = 230 and 400 + 138 = 538. Without a copy or a row, the touch point itself is used.
Vec2 MakeHairToolView::tipOf(const Vec2& point) const {
    Sprite* copy = getDropingView();
    Node* tool = getDropNode();
    const Tool* row = tool ? findTool(tool->getName()) : nullptr;
    if (!copy || !row) return point;
    const Size& size = copy->getContentSize();
    return Vec2(point.x + row->k1 * size.width * copy->getScaleX(), point.y + row->k2 * size.height * copy->getScaleY());
}

bool MakeHairToolView::onToolDropBegan(Touch* touch) {
    Node* clicked = getClickNode();
    const Tool* row = clicked ? findTool(clicked->getName()) : nullptr;
    // Skin and worn-item tools have no action and cannot be dragged; they only open their lists on
    // a click.
    if (!row || !row->action) return false;
    if (row->list) {  // the dyeing machine shows its colours as it is picked up
        onInitTool();
        showList(row->list);
    }
    setDropNode(clicked);
    onDropBegin(touch, row->dragPicture, false, false);
    Sprite* copy = getDropingView();
    // An empty name in the table means that the tool has no spray; the sound below is treated the
    // same way.
    if (copy && row->spray[0]) {
        if (ParticleSystem* spray = ParticleSystem::create(row->spray)) {
            spray->setRotation(MakeHairView::kSprayAngle);
            // The offsets are fractions of the unscaled size, because the spray is a child of the
            // copy and takes on its scale.
            const Size& size = copy->getContentSize();
            copy->addChild(spray);
            spray->setPosition(size.width * row->sprayX, size.height * row->sprayY);
        }
    }
    if (row->sound[0]) TikoSoundManager::getInstance()->onPlayLoopEffect(row->sound);
    return true;
}

Node* MakeHairToolView::hitAreaAt(const Vec2& point) {
    MakeHairView* view = page();
    Node* hit = view ? view->getChildOfUI("hit") : nullptr;
    if (!hit) return nullptr;
    for (Node* area : hit->getChildren())
        if (getIsClickNode(area, point)) return area;
    return nullptr;
}

// Tags are the link between areas and hair. Hidden hair nodes with the same tag are passed over,
// and the first visible one is taken; null means that this part has nothing to work on.
Node* MakeHairToolView::hairOf(Node* area) const {
    MakeHairView* view = page();
    if (!view || !area) return nullptr;
    Node* found = nullptr;
    view->forEachHair([&](Node* hair) {
        if (!found && hair->isVisible() && hair->getTag() == area->getTag()) found = hair;
    });
    return found;
}

// Greys the visible hair of one part and turns all other hair white, so moving from part to part
// needs no separate reset. Part 0 matches nothing and clears the grey everywhere.
void MakeHairToolView::greyPart(int part) {
    MakeHairView* view = page();
    if (!view) return;
    view->forEachHair([part](Node* hair) {
        const Color3B& want = part != 0 && hair->isVisible() && hair->getTag() == part ? kGrey : kWhite;
        const Color3B& now = hair->getColor();
        // Runs on every move of the finger, so a colour is set only where it differs.
        if (now.r != want.r || now.g != want.g || now.b != want.b) hair->setColor(want);
    });
}

void MakeHairToolView::onToolDropMoved(Touch* touch) {
    if (!getDropNode()) return;
    onDropMove(touch);
    Node* area = hitAreaAt(tipOf(touch->getLocation()));
    // When the tip is over no area, 0 removes the grey left by the previous move.
    greyPart(area ? area->getTag() : 0);
}

void MakeHairToolView::onToolDropEnded(Touch* touch) {
    Node* tool = getDropNode();
    if (!tool) return;
    // The row, tip and copy are fetched before onDropEnd finishes the drag, as the steps after it
    // still need them.
    const Tool* row = findTool(tool->getName());
    const Vec2 tip = tipOf(touch->getLocation());  // before the copy starts home
    Sprite* copy = getDropingView();
    onDropEnd(touch);
    // The grey goes before the action is called, so the hair is back to white when the page starts
    // to work on it.
    greyPart(0);
    // Comes before the early return below, so the loop stops even when the tool is dropped beside
    // the hair.
    if (row && row->sound[0]) TikoSoundManager::getInstance()->onStopLoopEffect(row->sound);
    MakeHairView* view = page();
    Node* hit = view ? view->getChildOfUI("hit") : nullptr;
    if (!row || !row->action || !hit) return;
    // Walks a copy of the child list, which stays valid if the children of "hit" change meanwhile.
    for (Node* area : std::vector<Node*>(hit->getChildren())) {
        if (!getIsClickNode(area, tip)) continue;
        Node* hair = hairOf(area);
        // An area without visible hair does not end the search; an overlapping area later in the
        // list can still take the tool.
        if (!hair) continue;
        (view->*row->action)(hair);
        if (copy) copy->setVisible(false);  // it finishes its flight home unseen
        return;
    }
}

void MakeHairToolView::onToolClick(Touch*) {
    TikoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
    // Resets the tools before anything else, so clicking a tool without a list still ends the
    // state left by the previous one.
    onInitTool();
    Node* clicked = getClickNode();
    const Tool* row = clicked ? findTool(clicked->getName()) : nullptr;
    if (!row || !row->list) return;
    // Set for the four worn-item tools; the skin and dye tools open their lists without this move.
    if (row->lifts) onToolClickMove();
    showList(row->list);
}

void MakeHairToolView::onDecodePage() {
    onInitTool();
    // This list has no items, so onAddList hides the strip.
    showList(MAKE_HAIR_LIST_NONE);
}
