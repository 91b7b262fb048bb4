// The map of stages; see MapView.h.
#include "pages/MapView.h"

#include <new>

#include "core/MapManager.h"
#include "core/TikoEffectManager.h"
#include "core/TikoReaderManager.h"
#include "core/TikoSceneTable.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Ref.h"
#include "engine/events/Touch.h"
#include "support/PingFenManager.h"

using namespace engine;

namespace {
// Builds the map from a backdrop and a layout whose "step" children are the stage entries, and
// turns a tap on an open one into a scene change. The click node carries the entry from the start
// of a touch to its end. The closing flag set there refuses later touches, and an action on the
// entry then looks up the scene by the entry's tag.
constexpr const char* kStepName = "step";
}  // namespace

MapView* MapView::create() { return finishCreate(new (std::nothrow) MapView()); }

void MapView::onRun() {
    Node* bg = TikoReaderManager::getNodeFromStudio("ditu_bj.csb", ALIGN_CENTER, SCALE_BIG, 768, 1024);
    addChild(bg);
    setUIBgNode(bg);

    Node* ui = TikoReaderManager::getActionNodeFromStudio("ditu.csb", ALIGN_CENTER, SCALE_SMALL, true);
    addChild(ui);
    setUINode(ui);

    runAction(Sequence::create(DelayTime::create(kRatingDelay), CallFunc::create([] { offerRating(); })));
    // Has to follow setUINode: the swap fetches the layout through getUINode and returns without
    // it.
    swapFirstAndLastStep();
}

void MapView::offerRating() { PingFenManager::getInstance()->check_add_pingfen(); }

// Trades positions only. The tags stay, so entry 1 still opens its own stage from its new place.
// If either entry is missing, nothing moves.
void MapView::swapFirstAndLastStep() {
    Node* ui = getUINode();
    if (!ui) return;
    Node* first = nullptr;
    Node* last = nullptr;
    const std::vector<Node*>& children = ui->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->getName() != kStepName) continue;
        if ((*it)->getTag() == 1) first = *it;
        if ((*it)->getTag() == 3) last = *it;
    }
    if (!first || !last) return;
    const Vec2 firstAt = first->getPosition();
    first->setPosition(last->getPosition());
    last->setPosition(firstAt);
}

bool MapView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    Node* ui = getUINode();
    if (getIsClose() || !ui) return false;
    const Vec2 point = touch->getLocation();
    const std::vector<Node*>& children = ui->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Node* step = *it;
        if (step->getName() != kStepName) continue;
        if (getIsClickNode(step, point) && MapManager::getInstance()->getMap(step->getTag()).open) {
            setClickNode(step);
            return true;
        }
    }
    return false;
}

void MapView::onTouchEnded(Touch* touch, Event*) {
    Node* click = getClickNode();
    // Lifting the finger off the entry cancels the tap and leaves the page open for another.
    if (!click || !getIsClickNode(click, touch->getLocation())) return;
    // Closed before the 0.3 s wait starts, so a second tap in that time cannot queue another scene
    // change.
    setIsClose(true);
    onSeleteScene(click);
}

void MapView::onSeleteScene(Node* step) {
    if (!step) return;
    TikoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
    TikoEffectManager::getInstance()->playToFlatToInit(step, 1, 1);
    // The step's own action: it dies with the step if the page goes first.
    WeakPtr<Node> weakStep(step);
    step->runAction(Sequence::create(DelayTime::create(kStartDelay), CallFunc::create([weakStep] {
        Node* step = weakStep.get();
        if (!step || step->getName() != kStepName) return;
        const CURRENTSCENE stage = TikoSceneTable::sceneOfMapStep(step->getTag());
        if (stage != SCENE_NONE) TikoScreenManager::getInstance()->changeScene(stage, true);
    })));
}
