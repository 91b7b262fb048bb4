// The target picture of level play; see MakeHairYangShiView.h.
#include "stages/salon/MakeHairYangShiView.h"

#include <new>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "stages/salon/MakeHairLevelView.h"
#include "state/TikoData.h"

using namespace engine;

namespace {

// Moves the level's target picture between its big home place and the corner. onRun fills both
// holders with the same picture and starts the first flight; after that, taps in onTouchBegan
// start the moves. Both directions go through moveBig and differ in goal, size, dimming and last
// step. The big picture's opacity is the state they share: 255 means it has fully popped out and
// may be sent back, 254 means it may not.
constexpr const char* kCorner = "yangshi";
constexpr const char* kBig = "tanchu";
// The same name as the corner holder but one level deeper: it is looked up inside each holder, not
// on the UI node.
constexpr const char* kPicture = "yangshi";

void fadeGray(Node* view, uint8_t to) {
    if (Node* gray = view->getChildByName(TikoBaseView::kGrayLayerName)) {
        gray->stopAllActions();
        gray->runAction(FadeTo::create(MakeHairYangShiView::kDimTime, to));
    }
}

// The big picture's one move: the page dims or brightens, the corner
// picture hides, and the big one goes to a place and a size while it turns
// once, then end runs. On its way it takes no taps (the marking opacity).
void moveBig(Node* view, Node* corner, Node* big, const Vec2& to, float scale, uint8_t dim, FiniteTimeAction* end) {
    fadeGray(view, dim);
    corner->setVisible(false);
    // A move under way is cut off together with its last step. The two half turns of 0.5 s add up
    // to the 1.0 s of the move, so end runs as the picture arrives.
    big->stopAllActions();
    big->setOpacity(MakeHairYangShiView::kMovingOpacity);
    const float time = MakeHairYangShiView::kMoveTime, half = MakeHairYangShiView::kHalfTurn;
    big->runAction(Spawn::create(Spawn::create(MoveTo::create(time, to), ScaleTo::create(time, scale)),
                                 Sequence::create(RotateTo::create(half, 180.f), RotateTo::create(half, 360.f), end)));
}

}  // namespace

MakeHairYangShiView* MakeHairYangShiView::create() { return finishCreate(new (std::nothrow) MakeHairYangShiView()); }

Node* MakeHairYangShiView::getCorner() const { return getUINode() ? getUINode()->getChildByName(kCorner) : nullptr; }
Node* MakeHairYangShiView::getBig() const { return getUINode() ? getUINode()->getChildByName(kBig) : nullptr; }

void MakeHairYangShiView::onRun() {
    addGrayLayer();
    if (Node* gray = getChildByName(TikoBaseView::kGrayLayerName)) {
        // The layer starts clear because the opening flight is not dimmed; only addTanChuAction
        // darkens the page.
        gray->stopAllActions();
        gray->setOpacity(0);
    }
    if (!addUiOrFail("MakeHairYangShiView", "2_yangshi.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL)) return;
    const int level = TikoData::getInstance()->getSelectHair();
    Texture2D* target = TextureCache::getInstance().addImage(MakeHairLevelView::targetPicture(level));
    if (!target) log("MakeHairYangShiView: no target picture for level %d", level);
    for (Node* holder : {getCorner(), getBig()}) {
        auto* picture = dynamic_cast<Sprite*>(holder ? holder->getChildByName(kPicture) : nullptr);
        if (picture && target) picture->setTexture(target);
    }
    // The home place must be read before addFeiRuAction moves the picture away, since both moves
    // use it later.
    if (Node* big = getBig()) home_ = big->getPosition();
    addFeiRuAction();
}

void MakeHairYangShiView::addFeiRuAction() {
    Node* corner = getCorner();
    Node* big = getBig();
    if (!corner || !big) return;
    WeakPtr<MakeHairYangShiView> self(this);
    // The big picture ends hidden at home, still small and at opacity 254. addTanChuAction
    // therefore sets its place and size again before it shows the way back.
    moveBig(this, corner, big, corner->getPosition(), kCornerScale, 0, CallFunc::create([self] {
                MakeHairYangShiView* view = self.get();
                Node* c = view ? view->getCorner() : nullptr;
                Node* b = view ? view->getBig() : nullptr;
                if (!c || !b) return;
                c->setVisible(true);
                b->setPosition(view->getHomePosition());
                b->setVisible(false);
            }));
}

void MakeHairYangShiView::addTanChuAction() {
    Node* corner = getCorner();
    Node* big = getBig();
    if (!corner || !big) return;
    big->setVisible(true);
    big->setPosition(corner->getPosition());
    big->setScale(kCornerScale);
    WeakPtr<Node> weak(big);
    moveBig(this, corner, big, home_, 1.f, 255, CallFunc::create([weak] {
                if (Node* b = weak.get()) b->setOpacity(255);
            }));
}

bool MakeHairYangShiView::onTouchBegan(Touch* touch, Event*) {
    Node* corner = getCorner();
    Node* big = getBig();
    if (!touch || !corner || !big) return false;
    // Popping out sets the opacity to 254 before the next line tests it, so the same tap does not
    // send the picture straight back.
    if (getIsClickNode(corner, touch->getLocation())) addTanChuAction();
    if (big->isVisible() && big->getOpacity() == 255) addFeiRuAction();
    return false;
}
