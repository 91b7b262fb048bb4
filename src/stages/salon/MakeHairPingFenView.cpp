// The result of a level; see MakeHairPingFenView.h.
#include "stages/salon/MakeHairPingFenView.h"

#include <algorithm>
#include <new>

#include "core/TikoEffectManager.h"
#include "core/TikoReaderManager.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "stages/salon/MakeHairLevelTable.h"
#include "stages/salon/MakeHairLevelView.h"
#include "stages/salon/MakeHairManager.h"
#include "state/TikoData.h"

using namespace engine;

namespace {

// Presents the result of a played level and leads on to the next scene. onRun hides the stars and
// buttons, places the target card and the girl's snapshot, and starts a timed sequence that calls
// addPingFen and then reveals the buttons one by one. addPingFen scores the look through
// MakeHairManager and lets addXingXing stamp each earned star. The touch handlers accept a visible
// button once and change the scene.
constexpr const char* kStars[] = {"xing1", "xing2", "xing3"};
constexpr const char* kButtons[] = {"again", "next"};

}  // namespace

MakeHairPingFenView* MakeHairPingFenView::create() { return finishCreate(new (std::nothrow) MakeHairPingFenView()); }

// Looks only among the direct children of "ui", and returns null when the layout, "ui" or the
// child is absent, so callers check the result.
Node* MakeHairPingFenView::getChildOfUi(const std::string& name) const {
    Node* root = getUINode();
    Node* ui = root ? root->getChildByName("ui") : nullptr;
    return ui ? ui->getChildByName(name) : nullptr;
}

void MakeHairPingFenView::onRun() {
    addGrayLayer();
    // Nothing is scored or timed when the layout fails, because all later steps depend on its
    // nodes.
    if (!addUiOrFail("MakeHairPingFenView", "2_pingfen.csb", ALIGN_CENTER, SCALE_SMALL)) return;
    // Stars start hidden and stay so unless earned; addXingXing is what shows them.
    for (const char* name : kStars)
        if (Node* star = getChildOfUi(name)) star->setVisible(false);
    for (const char* name : kButtons)
        if (Node* button = getChildOfUi(name)) button->setVisible(false);
    addYangShi();

    // The delayed steps hold the view weakly, so a view closed early leaves them with nothing to
    // do.
    WeakPtr<MakeHairPingFenView> self(this);
    const auto showButton = [self](const char* name) {
        return CallFunc::create([self, name] {
            MakeHairPingFenView* view = self.get();
            Node* button = view ? view->getChildOfUi(name) : nullptr;
            if (!button) return;
            button->setVisible(true);
            TikoEffectManager::getInstance()->playBySmallToBig(button);
        });
    };
    // Counted from opening, scoring happens at 0.5 s, "again" appears at 0.8 s and "next" at 1.1
    // s. The buttons do not wait for the last stamp.
    runAction(Sequence::create(DelayTime::create(kStarsAt), CallFunc::create([self] {
                                   if (MakeHairPingFenView* view = self.get()) view->addPingFen();
                               }),
                               DelayTime::create(kButtonStep), showButton("again"), DelayTime::create(kButtonStep),
                               showButton("next")));
}

void MakeHairPingFenView::addYangShi() {
    const int level = TikoData::getInstance()->getSelectHair();
    if (auto* target = dynamic_cast<Sprite*>(getChildOfUi("yangshi"))) {
        // A level without a target never reaches the picture lookup; its null picture leads to the
        // hidden card below.
        if (Texture2D* picture =
                getMakeHairTarget(level) ? TextureCache::getInstance().addImage(MakeHairLevelView::targetPicture(level))
                                         : nullptr)
            target->setTexture(picture);
        else  // no card to compare with: the place stays empty rather than showing another level's
            target->setVisible(false);
    }
    Node* frame = getChildOfUi("save");
    RenderTexture* snapshot = TikoData::getInstance()->getSaveFace();
    // The card is already set at this point, so a layout without "save" loses only the snapshot.
    if (!frame) return;
    if (!snapshot) {
        log("MakeHairPingFenView: no snapshot of the girl; the frame stays empty");
        return;
    }
    // The page keeps the snapshot out of sight for a moment after the confirm; it comes here instead.
    if (snapshot->getParent()) snapshot->removeFromParent();
    frame->addChild(snapshot);
    snapshot->setPosition(kSnapshotX, kSnapshotY);
    // Fitted whole into the frame, never stretched: the body is narrower than the frame.
    const Size size = snapshot->getContentSize();
    // The smaller ratio wins so that both sides fit: a 314 by 332 snapshot gives 0.5 and 0.6, so
    // it is scaled by 0.5 to 157 by 166. An empty size skips the division.
    if (size.width > 0.f && size.height > 0.f) snapshot->setScale(std::min(kFrameW / size.width, kFrameH / size.height));
}

void MakeHairPingFenView::addPingFen() {
    const int level = TikoData::getInstance()->getSelectHair();
    if (!getMakeHairTarget(level)) {
        log("MakeHairPingFenView: level %d is not one of the %d; nothing is scored", level, kMakeHairLevelCount);
        return;
    }
    // The score is stored here, before any star is shown, so leaving during the stamps loses
    // nothing. scoreLevel returns the number of matches, which starsFor turns into 0 to 3 stars,
    // within the bounds of kStars.
    const int stars = MakeHairManager::starsFor(MakeHairManager::getInstance()->scoreLevel(level));
    for (int s = 0; s < stars; ++s) {
        Node* star = getChildOfUi(kStars[s]);
        if (!star) continue;
        // The first star needs no wait and is stamped right away.
        if (s == 0) {
            addXingXing(star);
            continue;
        }
        WeakPtr<MakeHairPingFenView> self(this);
        WeakPtr<Node> weak(star);
        // Each further star waits on its own node: with three stars, the second starts after 0.5 s
        // and the third after 1 s. A star absent from the layout is skipped without shifting the
        // others.
        star->runAction(Sequence::create(DelayTime::create(kStampStep * static_cast<float>(s)), CallFunc::create([self, weak] {
                                             MakeHairPingFenView* view = self.get();
                                             if (view && weak.get()) view->addXingXing(weak.get());
                                         })));
    }
}

void MakeHairPingFenView::addXingXing(Node* star) {
    Node* parent = star ? star->getParent() : nullptr;
    // The stamp is added beside the star, not under it, because the star is still hidden at that
    // time and would hide its children too.
    if (!parent) return;
    Node* stamp = TikoReaderManager::getActionNodeFromStudio("xingxing.csb", ALIGN_NONE, SCALE_NONE, false);
    if (stamp) {
        parent->addChild(stamp);
        // Both nodes share a parent, so the star's position can be used as it is.
        stamp->setPosition(star->getPosition());
        auto* picture = dynamic_cast<Sprite*>(stamp->getChildByName("xing"));
        auto* own = dynamic_cast<Sprite*>(star);
        // The stamp takes over the star's own texture, so one layout serves all three stars.
        if (picture && own && own->getTexture()) picture->setTexture(own->getTexture());
    }
    WeakPtr<Node> weakStar(star);
    WeakPtr<Node> weakStamp(stamp);
    Node* runner = stamp ? stamp : star;  // without the stamp's layout the star still lands
    // The star appears 0.3 s after the start and the stamp goes 0.15 s later, at 0.45 s. The two
    // are held weakly, since either may have been removed by then.
    runner->runAction(Sequence::create(
        DelayTime::create(kStampLands), CallFunc::create([weakStar] {
            Node* s = weakStar.get();
            if (!s) return;
            TikoSoundManager::getInstance()->onPlayEffect("gaizhang.mp3");
            s->setVisible(true);
            TikoEffectManager::getInstance()->playToFlatToInit(s, 1.f, 1.f);
            if (ParticleSystem* sparkle = ParticleSystem::create("xing.plist")) {
                const Size size = s->getContentSize();
                // The negative order draws the sparkle behind the star, and as its child it is
                // centred by half the star's content size.
                s->addChild(sparkle, -1);
                sparkle->setPosition(size.width / 2.f, size.height / 2.f);
            }
        }),
        DelayTime::create(kStampEnds), CallFunc::create([weakStamp] {
            // Plays even when there was no stamp to remove.
            TikoSoundManager::getInstance()->onPlayEffect("x.mp3");
            if (Node* s = weakStamp.get()) s->removeFromParent();
        })));
}

bool MakeHairPingFenView::onTouchBegan(Touch* touch, Event*) {
    // Forgets the button of an earlier touch, so a press beside the buttons cannot trigger it on
    // release.
    setClickNode(nullptr);
    if (!touch) return true;
    for (const char* name : kButtons) {
        Node* button = getChildOfUi(name);
        if (getIsClickNode(button, touch->getLocation())) {
            setClickNode(button);
            break;
        }
    }
    return true;
}

void MakeHairPingFenView::onTouchEnded(Touch*, Event*) {
    Node* clicked = getClickNode();
    setClickNode(nullptr);
    // Buttons not yet revealed are refused here, even if the touch fell on their place.
    if (!clicked || !clicked->isVisible() || getIsClose()) return;
    setIsClose(true);  // one way out: a second tap during the change does nothing
    TikoScreenManager* screens = TikoScreenManager::getInstance();
    if (clicked->getName() == "again")
        screens->changeScene(SCENE_MAKEHAIR, true);
    else if (clicked->getName() == "next")
        screens->changeScene(SCENE_SHOW, true);
}
