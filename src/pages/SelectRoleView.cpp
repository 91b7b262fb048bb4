// The role choice; see SelectRoleView.h.
#include "pages/SelectRoleView.h"

#include <new>

#include "core/TikoEffectManager.h"
#include "core/TikoReaderManager.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/formats/LayoutReader.h"
#include "state/TikoData.h"

using namespace engine;

namespace {
// Shows the girls, records the tapped one in TikoData and opens the map once the confirm button is
// tapped. The start of a touch stores either "sure" or a "ren" child as the click node, and its
// end acts on that node's name. Picking a girl can be repeated: each pick moves the button,
// replaces the animation and resets the girls' look. When the layout did not load, this path is
// bypassed and a tap records girl 1 and leaves.
constexpr uint8_t kOtherGirlOpacity = 155;  // the girls not chosen step back
constexpr float kOtherGirlFade = 0.5f;
}  // namespace

SelectRoleView* SelectRoleView::create() { return finishCreate(new (std::nothrow) SelectRoleView()); }

void SelectRoleView::onRun() {
    Node* bg = TikoReaderManager::getNodeFromStudio("xuanren_bj.csb", ALIGN_CENTER, SCALE_BIG, 768, 1024);
    addChild(bg);
    setUIBgNode(bg);

    Node* ui = TikoReaderManager::getActionNodeFromStudio("xuanren.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL, true);
    addChild(ui);
    setUINode(ui);
    if (!LayoutReader::isLoaded(ui)) {
        log("SelectRoleView: xuanren.csb did not load; a tap goes on to the map with girl 1");
        noLayout_ = true;
    }

    // Hidden until onSelectRen shows it, so the confirm button appears together with the first
    // choice.
    if (Node* sure = ui->getChildByName("sure")) sure->setVisible(false);
    TikoData::getInstance()->setSelectRole(0);  // nobody chosen yet
}

bool SelectRoleView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    if (noLayout_) return true;
    Node* ui = getUINode();
    if (!ui) return false;
    const Vec2 point = touch->getLocation();

    Node* sure = ui->getChildByName("sure");
    if (getIsClickNode(sure, point)) {
        setClickNode(sure);
        return true;
    }
    for (Node* child : ui->getChildren()) {
        if (child->getName() != "ren") continue;
        if (getIsClickNode(child->getChildByName("shenti"), point)) {
            // The whole girl is kept, not her "shenti" touch area, because onSelectRen needs her
            // tag and position.
            setClickNode(child);
            return true;
        }
    }
    return false;
}

// The release point is not looked at: a touch that began on a girl or on the button counts
// wherever the finger lifts.
void SelectRoleView::onTouchEnded(Touch*, Event*) {
    if (noLayout_) {
        // A second tap during the scene change would otherwise play the sound and ask for the map
        // again.
        if (leaving_) return;
        leaving_ = true;
        TikoSoundManager::getInstance()->playClickToolDouDou();
        TikoData::getInstance()->setSelectRole(1);
        TikoScreenManager::getInstance()->changeScene(SCENE_MAP, true);
        return;
    }
    Node* click = getClickNode();
    if (!click) return;
    if (click->getName() == "sure") {
        TikoScreenManager::getInstance()->changeScene(SCENE_MAP, true);
        return;
    }
    if (click->getName() == "ren") onSelectRen(click);
}

void SelectRoleView::onSelectRen(Node* chosen) {
    Node* ui = getUINode();
    if (!ui) return;
    const int n = chosen->getTag();
    TikoSoundManager::getInstance()->onPlayEffect("xiao.mp3");
    TikoData::getInstance()->setSelectRole(n);

    if (Node* sure = ui->getChildByName("sure")) {
        sure->setVisible(true);
        sure->setPosition(chosen->getPosition());
        TikoEffectManager::getInstance()->playToFlatToInit(sure, 1, 1);
        TikoEffectManager::getInstance()->addDressUpPar(sure);
    }

    if (Node* animate = ui->getChildByName("animate")) {
        // Clears the animation of the girl picked before, so picking 2 after 1 leaves just
        // "xuanren_animate_2.csb" under "animate".
        animate->removeAllChildren();
        animate->addChild(TikoReaderManager::getActionNodeFromStudio(animateFile(n), ALIGN_NONE, SCALE_NONE, true));
    }

    for (Node* child : ui->getChildren()) {
        if (child->getName() != "ren") continue;
        // Ends a fade still running from an earlier pick, so two fades never work on one girl.
        child->stopAllActions();
        if (child == chosen) {
            child->setVisible(false);  // her animation stands in her place
        } else {
            // The girl picked before was hidden; she comes back here and fades to 155 with the
            // rest.
            child->setVisible(true);
            child->runAction(FadeTo::create(kOtherGirlFade, kOtherGirlOpacity));
        }
    }
}
