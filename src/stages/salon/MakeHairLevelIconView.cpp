// One row of the level list; see MakeHairLevelIconView.h.
#include "stages/salon/MakeHairLevelIconView.h"

#include <new>

#include "core/TikoSoundManager.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "locks/TikoLockManager.h"
#include "stages/salon/MakeHairView.h"
#include "state/TikoData.h"

using namespace engine;

MakeHairLevelIconView* MakeHairLevelIconView::create() {
    return finishCreate(new (std::nothrow) MakeHairLevelIconView());
}

void MakeHairLevelIconView::onClick(Vec2 point) {
    const int left = getIconNum();
    // The row numbered 3 offers level 3 on "icon1" and level 4 on "icon2". The right card is tried
    // only if the left one reports no hit.
    if (onClickCard("icon1", left, true, point)) return;
    onClickCard("icon2", left + 1, false, point);
}

bool MakeHairLevelIconView::onClickCard(const char* name, int level, bool withSound, const Vec2& point) {
    Node* card = getChildByName(name);
    // A missing card, or one that isn't fully opaque, takes no taps.
    if (!card || card->getOpacity() != 255) return false;
    bool hit = false;
    for (Node* part : card->getChildren())
        if (getIsClickNode(part, point)) hit = true;
    if (!hit) return false;
    TikoLockManager* locks = TikoLockManager::getInstance();
    Node* picture = card->getChildByName("yangshi");
    // A locked card still counts as hit, so the other card isn't tried; no level is chosen and the
    // list stays open.
    if (picture && locks->getNodeIsLock(picture)) {
        locks->onClickNodeLock(picture);
        return true;
    }
    Node* list = getListView();
    auto* page = dynamic_cast<MakeHairView*>(list ? list->getParent() : nullptr);
    // The chosen level is stored before onYangShi runs on the page.
    TikoData::getInstance()->setSelectHair(level);
    if (withSound) TikoSoundManager::getInstance()->onPlayEffect("doudou.mp3");
    if (page) page->onYangShi();
    if (list) {
        // Hidden at once but removed only after kRemoveDelay, so the list outlasts this handler,
        // which runs in one of its own rows.
        list->setVisible(false);
        list->runAction(Sequence::create(DelayTime::create(kRemoveDelay), RemoveSelf::create()));
    }
    return true;
}
