// One list icon; see TikoListIconView.h.
#include "kits/TikoListIconView.h"

#include <new>

#include "core/TikoEffectManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "locks/TikoLockManager.h"

using namespace engine;

namespace {
// Fills a list icon with one picture or two and tints them when the icon is chosen. The child
// names tie the methods together: addFile and addMoreNode give them, and onClickEffect finds the
// pictures by them. addFile ends with the lock check, which goes by icon name and number, so both
// must be set before it.
constexpr const char* kIconName = "icon";
constexpr const char* kFirstName = "icon1";
constexpr const char* kSecondName = "icon2";
}  // namespace

TikoListIconView* TikoListIconView::create() { return finishCreate(new (std::nothrow) TikoListIconView()); }

void TikoListIconView::addFile(std::string file) {
    setFileName(file);
    if (Sprite* picture = Sprite::create(file)) {
        if (Node* holder = getChildByName(kIconName)) {
            holder->addChild(picture);
        } else {
            addChild(picture);
            setAnchorPoint(Vec2(0.5f, 0.5f));
            picture->setName(kIconName);
            const Size own = picture->getContentSize();
            // A picture of 100 x 50 gives a box of 128 x 64, and the picture is then centred at
            // (64, 32).
            setContentSize(Size(own.width * kIconFrame, own.height * kIconFrame));
        }
        const Size box = getContentSize();
        picture->setPosition(box.width / 2.f, box.height / 2.f);
    } else {
        log("addFile: no picture %s for icon '%s' %d", file.c_str(), getIconName().c_str(), getIconNum());
    }
    // Asked even when the picture could not be loaded.
    TikoLockManager::getInstance()->addIconLock(this);
}

void TikoListIconView::addMoreNode(Node* first, Node* second, const Size& size) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    if (first) {
        addChild(first);
        first->setName(kFirstName);
        // For a size of 200 x 100 the first node goes to (50, 50) and the second to (150, 50).
        first->setPosition(size.width * 0.25f, size.height * 0.5f);
    }
    if (second) {
        addChild(second);
        second->setName(kSecondName);
        second->setPosition(size.width * 0.75f, size.height * 0.5f);
    }
}

void TikoListIconView::onClickEffect(bool flag) {
    if (!getIsClickEffect()) return;
    if (flag) TikoEffectManager::getInstance()->playToFlatToInit(this, 1.f, 1.f);
    for (const char* name : {kIconName, kFirstName, kSecondName})
        if (Node* picture = getChildByName(name)) picture->setColor(flag ? kChosenTint : Color3B::WHITE);
}
