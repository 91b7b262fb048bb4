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
#include "stages/salon/MakeHairView.h"
#include "state/TikoData.h"

using namespace engine;

MakeHairModelView* MakeHairModelView::create() { return finishCreate(new (std::nothrow) MakeHairModelView()); }

void MakeHairModelView::onRun() {
    addGrayLayer();
    Node* ui = TikoReaderManager::getNodeFromStudio("2_moshi.csb", ALIGN_CENTER, SCALE_SMALL, 768, 1024);
    if (!ui) {
        log("MakeHairModelView: the mode choice did not load");
        return;
    }
    setUINode(ui);
    addChild(ui);
}

bool MakeHairModelView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    Node* ui = getUINode();
    if (!ui) return true;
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
    if (!clicked || chosen_) return;
    chosen_ = true;
    TikoSoundManager::getInstance()->onPlayEffect("doudou.mp3");
    TikoData::getInstance()->setSelectModel(clicked->getName() == "free" ? 0 : 1);
    TikoEffectManager::getInstance()->playToFlatToInit(clicked, 0.8f, 0.8f);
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
