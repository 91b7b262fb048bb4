// The girl's layers; see SaveFaceView.h.
#include "stages/salon/SaveFaceView.h"

#include "core/TikoEffectLayer.h"
#include "core/TikoEffectManager.h"
#include "core/TikoScreenManager.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/formats/LayoutReader.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "kits/TikoListIconView.h"
#include "state/TikoData.h"

using namespace engine;

namespace {

// The folder and name stem of a part's pictures at a length: front strands
// (parts 1, 2) and side strands (3, 4) share theirs; the back hair has its own folder.
std::string stem(int part, int length) {
    // The result stops just before the style name, so the caller appends only style, colour number
    // and ".png". Part 2 gives "3/" + len + "/youqian_", part 4 "3/" + len + "/youhou_"; part 5
    // carries the length in the file name instead of a folder. Every other number above 2 would
    // get the side strands' stem, so the part must be checked before the call.
    const std::string len = getChangDuName(length);
    if (part == 5) return "3/hou/" + len + "_";
    return "3/" + len + (part <= 2 ? "/youqian_" : "/youhou_");
}

// A null node, a node that is no sprite, an empty path or a texture that does not load leaves the
// old picture standing, so callers can pass on a failed lookup or a missing child unchecked.
void setPicture(Node* node, const std::string& file) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite || file.empty()) return;
    if (Texture2D* texture = TextureCache::getInstance().addImage(file)) sprite->setTexture(texture);
}

}  // namespace

// --- The hair model ----------------------------------------------------------------------

TOUFA_PART SaveFaceView::getHairPart(int part) { return TikoData::getInstance()->getToufaPart(part); }

// Works on a copy of the part, so the change counts only once it is written back, and the other
// two fields keep their values. No sprite is touched: onTouFaChangDu has to follow before the new
// length is seen. The number is cast unchecked.
void SaveFaceView::setHairLength(int part, int length) {
    TOUFA_PART hair = getHairPart(part);
    hair.changDu = static_cast<TOUFA_CHANGDU>(length);
    TikoData::getInstance()->setToufaPart(part, hair);
}

// The style is part of the file name, so the sprites keep their old pictures until one of the
// refreshTextures callers runs for this part.
void SaveFaceView::setHairStyle(int part, int style) {
    TOUFA_PART hair = getHairPart(part);
    hair.yangShi = static_cast<TOUFA_YANGSHI>(style);
    TikoData::getInstance()->setToufaPart(part, hair);
}

void SaveFaceView::setHairColour(int part, int colour) {
    TOUFA_PART hair = getHairPart(part);
    hair.yanSe = static_cast<TOUFA_YANSE>(colour);
    TikoData::getInstance()->setToufaPart(part, hair);
}

// The codes start at 1, which leaves 0 free to mean "no such length" for the callers.
int SaveFaceView::lengthCode(const std::string& name) {
    for (TOUFA_CHANGDU length : kToufaChangDus)
        if (name == getChangDuName(length)) return length;
    return 0;
}

// The length comes from the name given, not from the model; only style and colour are read there.
// That is how a hidden sprite gets the picture of its own length. For part 5 with colour 3 the
// path is "3/hou/" + name + "_" + style + "3.png".
std::string SaveFaceView::getTouFaUrl(const std::string& name, int part) {
    const int length = lengthCode(name);
    if (length == 0 || part < 1 || part > 5) return "";
    const TOUFA_PART hair = getHairPart(part);
    const std::string style = getYangShiName(hair.yangShi);
    if (style.empty()) return "";
    return stem(part, length) + style + std::to_string(hair.yanSe) + ".png";
}

std::string SaveFaceView::getTouFaUrl(Node* sprite) const {
    return sprite ? getTouFaUrl(sprite->getName(), sprite->getTag()) : std::string();
}

// Only visibility changes here. That is enough because refreshTextures also keeps the hidden
// lengths' pictures up to date, so the sprite that appears already has the right style and colour.
void SaveFaceView::onTouFaChangDu(int part) {
    const int length = getHairPart(part).changDu;
    forEachHair([&](Node* hair) {
        if (hair->getTag() == part) hair->setVisible(lengthCode(hair->getName()) == length);
    });
}

// A sprite with an unknown length name yields an empty path, and setPicture then leaves it as it
// is.
void SaveFaceView::refreshTextures(int part) {
    forEachHair([&](Node* hair) {
        if (hair->getTag() == part) setPicture(hair, getTouFaUrl(hair));
    });
}

// One body for the four tools: each tool's completion calls its own name.
void SaveFaceView::onTouFaZhi(int part) { refreshTextures(part); }
void SaveFaceView::onTouFaDaJuan(int part) { refreshTextures(part); }
void SaveFaceView::onTouFaXiaoJuan(int part) { refreshTextures(part); }
void SaveFaceView::onTouFaYanse(int part) { refreshTextures(part); }

// --- Dress-up layers -------------------------------------------------------------------------

struct SaveFaceView::DressLayer {
    const char* holder;
    const char* picture;  // + N + ".png"
    const char* key;
    // A pointer to the getter, not a number, so addMakeUp reads the value TikoData holds at the
    // moment of the rebuild.
    int (TikoData::*number)() const;
};

// Runs twice for a chosen icon: first with the icon, which only starts the flight, then from the
// landing callback with a null icon, which rebuilds the layer. On the first run particles is
// ignored, since the landing passes true itself.
void SaveFaceView::addMakeUp(const DressLayer& layer, bool particles, TikoListIconView* icon, const Vec2& start) {
    Node* ui = getUINode();
    Node* holder = ui ? ui->getChildByName(layer.holder) : nullptr;
    if (!holder) {
        // A layout that did not load has been reported once already, not once a holder.
        if (LayoutReader::isLoaded(ui)) log("SaveFaceView: no holder \"%s\"", layer.holder);
        return;
    }
    // Must come before the children are removed: the old item stays on the girl until the new one
    // lands.
    if (icon) {
        addListIcon(holder, icon, start, layer.key);
        return;
    }
    // Cleared before the number is checked, so a number below 1 leaves the holder bare, and a
    // repeated call replaces the item instead of stacking a second one.
    holder->removeAllChildren();
    const int n = (TikoData::getInstance()->*layer.number)();
    if (n < 1) return;
    Sprite* item = Sprite::create(std::string(layer.picture) + std::to_string(n) + ".png");
    if (!item) return;
    const Size& size = holder->getContentSize();
    item->setPosition(size.width / 2.f, size.height / 2.f);
    holder->addChild(item);
    if (particles) TikoEffectManager::getInstance()->addDressUpPar(holder);
}

// The key is dereferenced unchecked, here and in the three methods below, so it must match an
// entry of kLayers exactly.
void SaveFaceView::addMakeUpYiFu(bool particles, TikoListIconView* icon, Vec2 start) {
    addMakeUp(*dressLayer("makeup_yifu"), particles, icon, start);
}
void SaveFaceView::addMakeUpTouShi(bool particles, TikoListIconView* icon, Vec2 start) {
    addMakeUp(*dressLayer("makeup_toushi"), particles, icon, start);
}
void SaveFaceView::addMakeUpXiangLian(bool particles, TikoListIconView* icon, Vec2 start) {
    addMakeUp(*dressLayer("makeup_xianglian"), particles, icon, start);
}
void SaveFaceView::addMakeUpErHuan(bool particles, TikoListIconView* icon, Vec2 start) {
    addMakeUp(*dressLayer("makeup_erhuan"), particles, icon, start);
}

void SaveFaceView::addListIcon(Node* holder, TikoListIconView* icon, Vec2 start, std::string key) {
    if (!holder || !icon) return;
    // Points into a static table, so the landing callback can hold it as a plain pointer.
    const DressLayer* layer = dressLayer(key);
    Sprite* flying = Sprite::create(icon->getFileName());
    if (!flying || !layer) return;
    TikoEffectLayer::getInstance()->addChild(flying);
    flying->setPosition(start);
    flying->setScale(TikoScreenManager::getInstance()->getScreenSmallScale(768.f, 1024.f));
    // One round is two half turns of 0.15 s, and two rounds take 0.6 s, the same as kFlyTime, so
    // spin and flight end together. The angle is set back to 0 so that the second round starts
    // like the first.
    flying->runAction(Repeat::create(Sequence::create(RotateTo::create(kHalfTurnTime, 180.f),
                                                      RotateTo::create(kHalfTurnTime, 360.f),
                                                      CallFunc::create([w = WeakPtr<Sprite>(flying)] {
                                                          if (Sprite* s = w.get()) s->setRotation(0.f);
                                                      })),
                                     2));
    // The holder's position is in its parent's space, while the flight starts from a world point,
    // so the target is converted to world space too.
    Node* parent = holder->getParent();
    const Vec2 target = parent ? parent->convertToWorldSpace(holder->getPosition()) : holder->getPosition();
    WeakPtr<SaveFaceView> page(this);
    WeakPtr<Sprite> self(flying);
    flying->runAction(Sequence::create(MoveTo::create(kFlyTime, target), CallFunc::create([page, self, layer] {
        // The page may be gone before the icon lands, hence the weak pointer; the icon then just
        // removes itself. The null icon matters: passing one would start another flight instead of
        // the rebuild.
        if (SaveFaceView* view = page.get()) view->addMakeUp(*layer, true, nullptr, Vec2());
        if (Sprite* s = self.get()) {
            s->setVisible(false);
            s->removeFromParent();
        }
    })));
}

const SaveFaceView::DressLayer* SaveFaceView::dressLayer(const std::string& key) {
    static const DressLayer kLayers[] = {
        {"yifu", "2/1/yifu", "makeup_yifu", &TikoData::getDressLianYiQun},
        {"toushi", "2/1/toushi", "makeup_toushi", &TikoData::getDressTouShi},
        {"xianglian", "2/1/xianglian", "makeup_xianglian", &TikoData::getDressXiangLian},
        {"erhuan", "2/1/erhuan", "makeup_erhuan", &TikoData::getDressErHuan},
    };
    for (const auto& layer : kLayers)
        if (key == layer.key) return &layer;
    return nullptr;
}

void SaveFaceView::changeGirl() {
    Node* girl = (getUINode() ? getUINode()->getChildByName("ren") : nullptr);
    if (!girl) return;
    int role = TikoData::getInstance()->getSelectRole();
    if (role < 1 || role > 3) {  // no girl chosen (a page built on its own): the first girl
        log("SaveFaceView: no skin tone %d; the first one", role);
        role = 1;
    }
    const std::string n = std::to_string(role);
    setPicture(girl, "2/3/ren" + n + ".png");
    // The eyelids are a child of the body and follow the same number: role 3 takes ren3 and
    // zhayan3.
    setPicture(girl->getChildByName("yanpi"), "1/3/zhayan" + n + ".png");
}

// Has to build the same paths as changeGirl, getTouFaUrl and addMakeUp, so a change of naming
// there belongs here as well. With three lengths the list holds at most 2 + 5 * 3 + 4 = 21
// pictures; hair without a style name and layers with a number below 1 are left out.
std::vector<std::string> SaveFaceView::lookPictures() {
    TikoData* data = TikoData::getInstance();
    int role = data->getSelectRole();
    if (role < 1 || role > 3) role = 1;  // as changeGirl
    std::vector<std::string> pictures = {"2/3/ren" + std::to_string(role) + ".png",
                                         "1/3/zhayan" + std::to_string(role) + ".png"};
    for (int part = 1; part <= 5; ++part)
        for (TOUFA_CHANGDU length : kToufaChangDus) {
            const std::string url = getTouFaUrl(getChangDuName(length), part);
            if (!url.empty()) pictures.push_back(url);
        }
    for (const char* key : {"makeup_yifu", "makeup_toushi", "makeup_xianglian", "makeup_erhuan"}) {
        const DressLayer* layer = dressLayer(key);
        const int n = (data->*layer->number)();
        if (n >= 1) pictures.push_back(std::string(layer->picture) + std::to_string(n) + ".png");
    }
    return pictures;
}

void SaveFaceView::onEye() {
    Node* girl = (getUINode() ? getUINode()->getChildByName("ren") : nullptr);
    Node* lids = girl ? girl->getChildByName("yanpi") : nullptr;
    if (!lids) return;
    // Stops an earlier blink first, so calling this again does not leave two loops switching the
    // same lids.
    lids->stopAllActionsByTag(kBlinkTag);
    // Hidden lids mean open eyes, so each 1.9 s round starts with the eyes open.
    Action* blink = RepeatForever::create(
        Sequence::create(Hide::create(), DelayTime::create(kEyesOpen), Show::create(), DelayTime::create(kEyesShut)));
    blink->setTag(kBlinkTag);
    lids->runAction(blink);
}
