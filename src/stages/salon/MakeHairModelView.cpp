// The salon's mode choice; see MakeHairModelView.h.
#include "stages/salon/MakeHairModelView.h"

#include <new>

#include "core/TikoEffectManager.h"
#include "core/TikoReaderManager.h"
#include "core/TikoSoundManager.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/formats/LayoutReader.h"
#include "stages/salon/MakeHairView.h"
#include "state/TikoData.h"

using namespace engine;

// Shows the choice between free and level play and reports it to the page. A touch notes the
// button under it, and the release stores the mode in TikoData, flattens the button briefly and,
// after a short delay, asks the parent page to remove the pop-up. Once the exit has finished, the
// page's onModeChosen carries on, so the mode is already set by then.
MakeHairModelView* MakeHairModelView::create() { return finishCreate(new (std::nothrow) MakeHairModelView()); }

void MakeHairModelView::onRun() {
    addGrayLayer();
    Node* ui = TikoReaderManager::getNodeFromStudio("2_moshi.csb", ALIGN_CENTER, SCALE_SMALL, 768, 1024);
    if (!LayoutReader::isLoaded(ui)) {
        log("MakeHairModelView: 2_moshi.csb did not load; a tap anywhere goes on in free play");
        noLayout_ = true;
    }
    setUINode(ui);
    addChild(ui);
}

bool MakeHairModelView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    Node* ui = getUINode();
    // Claims the touch without a button; when the layout is absent, the release alone makes the
    // choice.
    if (!ui || noLayout_) return true;
    const Vec2 point = touch->getLocation();
    for (const char* name : {"free", "level"}) {
        Node* button = ui->getChildByName(name);
        if (getIsClickNode(button, point)) {
            setClickNode(button);
            break;
        }
    }
    return true;
}

void MakeHairModelView::onTouchEnded(Touch*, Event*) {
    Node* clicked = getClickNode();
    setClickNode(nullptr);
    // The button noted at touch-down decides, wherever the finger lifts. chosen_ stays true, which
    // blocks further taps during the delay and the exit.
    if ((!clicked && !noLayout_) || chosen_) return;
    chosen_ = true;
    TikoSoundManager::getInstance()->onPlayEffect("doudou.mp3");
    // Without the two buttons, free play is the one way on.
    TikoData::getInstance()->setSelectModel(clicked && clicked->getName() != "free" ? 1 : 0);
    if (clicked) TikoEffectManager::getInstance()->playToFlatToInit(clicked, 0.8f, 0.8f);
    // The steps below run later, when the pop-up or the page may be gone, so both are held weakly
    // and checked again before use.
    WeakPtr<MakeHairModelView> self(this);
    runAction(Sequence::create(DelayTime::create(kLeaveDelay), CallFunc::create([self] {
        MakeHairModelView* view = self.get();
        auto* page = view ? dynamic_cast<MakeHairView*>(view->getParent()) : nullptr;
        if (!page) return;
        WeakPtr<MakeHairView> weakPage(page);
        page->removeSUINode(view, ADD_UI_NODE, [weakPage] {
            if (MakeHairView* p = weakPage.get()) p->onModeChosen();
        });
    })));
}
