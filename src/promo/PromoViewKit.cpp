// The promotion views' shared pieces; see PromoViewKit.h.
#include "promo/PromoViewKit.h"

#include <algorithm>
#include <cstdlib>

#include "core/TikoSDKManager.h"
#include "core/TikoUiLayer.h"
#include "engine/Director.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Ref.h"
#include "engine/render/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace PromoViewKit {

Sprite* makeSpinner() {
    Sprite* spinner = Sprite::create("yinsizhengcekuang/video_loading.png");
    spinner->setName(kSpinnerName);
    spinner->setScale(0.5f);
    spinner->runAction(RepeatForever::create(RotateBy::create(8.f, 360.f)));
    return spinner;
}

// Fills the slot in two stages: the name, colour and key are set on each call, and the icon is
// added once app.picture is there. A null return means either no slot or no picture yet, and the
// caller may call again with the same slot, which is what a retry through lookAgain does.
Sprite* fillSlot(Node* slot, const APP_TYPE& app, float pad, Node* nameLabel, const std::string& shownName) {
    if (!slot) return nullptr;
    slot->setVisible(true);
    slot->setColor(Color3B::WHITE);
    Node* label = nameLabel ? nameLabel : slot->getChildByName("name");
    if (auto* text = dynamic_cast<Label*>(label)) text->setString(shownName.empty() ? app.name : shownName);
    // openFirstNamed later finds the tapped app by comparing this name with the keys in the list,
    // so renaming a filled slot would break its tap.
    slot->setName(app.getKey());  // same-name apps each keep their own slot name
    if (!app.picture) return nullptr;

    Sprite* icon = Sprite::createWithTexture(app.picture.get());
    const Size own = icon->getContentSize();
    const Size box = slot->getContentSize();
    icon->setName("icon");
    icon->setPosition(box.width / 2.f, box.height / 2.f);
    // Width and height are scaled separately, so a picture of another shape is stretched to the
    // slot. A 180 wide picture with pad 20 in a 100 wide slot gets 100 / 200 = 0.5 and is drawn 90
    // wide. An empty picture keeps its scale, which avoids dividing by zero when pad is 0.
    if (own.width > 0.f && own.height > 0.f) icon->setScale(box.width / (own.width + pad), box.height / (own.height + pad));
    slot->addChild(icon, -1);
    // This reaches a spinner that is a direct child of the slot; a view that keeps its spinners
    // elsewhere has to remove them itself, as TuiChuView does by tag.
    slot->removeChildByName(kSpinnerName);
    return icon;
}

void waitForLists(Node* view, int tag, std::function<void()> step) {
    if (!view) return;
    // The delay comes first in the sequence, so step runs for the first time after kListWait and
    // not during this call.
    Action* wait =
        RepeatForever::create(Sequence::create(DelayTime::create(kListWait), CallFunc::create(std::move(step))));
    wait->setTag(tag);
    view->runAction(wait);
}

void lookAgain(Node* view, Node* slot, std::function<void(Node*)> fill) {
    if (!view || !slot) return;
    // The action belongs to view, which can outlive the slot, so the slot is held weakly and
    // checked again when the wait is over.
    WeakPtr<Node> weakSlot(slot);
    view->runAction(Sequence::create(DelayTime::create(kPictureWait), CallFunc::create([weakSlot, fill] {
        if (Node* s = weakSlot.get()) fill(s);
    })));
}

Node* firstWaitingSlot(Node* holder) {
    if (!holder) return nullptr;
    for (Node* slot : holder->getChildren())
        if (slot->isVisible() && slot->getName() != kSpinnerName && !slot->getChildByName("icon")) return slot;
    return nullptr;
}

std::string cutName(const std::string& name) {
    constexpr size_t kLimit = 36;
    if (name.size() <= kLimit) return name;
    const size_t dashes = static_cast<size_t>(std::count(name.begin(), name.end(), '-'));
    // With dashes the limit is 33 plus their number: a 50-byte name with 2 dashes is cut at 35,
    // one with 5 dashes at 38. A 37-byte name with 6 dashes stays whole, since min(37, 39) is 37.
    size_t cut = dashes > 0 ? std::min(name.size(), 33 + dashes) : kLimit;
    // Never end inside a character: step back over continuation bytes to the
    // lead byte, and drop that character too unless it fits whole.
    if (cut < name.size()) {
        // name[cut] is the first byte to be dropped. If a three-byte character starts at 34 and
        // cut is 36, the loop steps back to 34 and the whole character goes; if a character starts
        // exactly at cut, nothing more is lost.
        size_t lead = cut;
        while (lead > 0 && (static_cast<unsigned char>(name[lead]) & 0xC0) == 0x80) --lead;
        cut = lead;
    }
    return name.substr(0, cut);
}

int pickWithoutRepeat(std::vector<int>& pool, std::vector<int>& used) {
    if (pool.empty()) return -1;
    const size_t at = static_cast<size_t>(std::rand()) % pool.size();
    const int picked = pool[at];
    // The value moves from pool to used, so it can't be drawn again until the caller refills the
    // pool.
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    used.push_back(picked);
    return picked;
}

void slideIn(Node* node) {
    if (!node) return;
    const float w = Director::getInstance()->getVisibleSize().width;
    node->setPosition(-w, 0.f);
    node->runAction(EaseBackOut::create(MoveTo::create(kSlideTime, Vec2(0.f, 0.f))));
}

void applyBannerRule(Node* parent) {
    // A null parent skips this search, and the UI layer alone decides. A view that calls this
    // while it is leaving must first give up its own name, or it would be found here and keep the
    // banner hidden.
    if (parent) {
        for (const char* name : {"app_view", "tuichu_view", "cai_view"})
            if (parent->getChildByName(name)) return;
    }
    if (TikoUiLayer::getInstance()->getChildByName("cai_view")) return;
    TikoSDKManager::showBanner();
}

bool openFirstNamed(const std::vector<APP_TYPE>& list, const std::string& name) {
    for (const APP_TYPE& app : list) {
        if (app.getKey() != name) continue;
        TikoSDKManager::onApp(app.link);
        return true;
    }
    return false;
}

void addNewBadge(Node* slot) {
    if (!slot) return;
    Sprite* badge = Sprite::create(kNewBadge);
    badge->setName("more_new");
    const Size box = slot->getContentSize();
    // On a 200 by 100 slot the badge is centred at (190, 95), near the top right corner. Its z of
    // 1 puts it in front of the slot, while the icon sits behind at -1.
    badge->setPosition(0.95f * box.width, 0.95f * box.height);
    slot->addChild(badge, 1);
}

}  // namespace PromoViewKit
