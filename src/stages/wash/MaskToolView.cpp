// The wash page's tool box; see MaskToolView.h.
#include "stages/wash/MaskToolView.h"

#include <algorithm>
#include <new>
#include <string>

#include "core/TikoButtonLayer.h"
#include "core/TikoReaderManager.h"
#include "core/TikoSoundManager.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "kits/TikoIdleHint.h"
#include "pages/StepEndView.h"

using namespace engine;

namespace {
// Applies the wash tools to the page's hair, foam and strands. A drag finds its tool's table row
// by node name and sets the used flag at that row's index; each move turns the finger's point into
// the working tip and runs the row's rule, and the drag's end checks for completion before the
// drop rule runs. The rules look the page's nodes up by name through the parent each time, so the
// box must already be a child of its page. Progress lives in those nodes' opacity and visibility,
// while the box itself keeps the used flags.
constexpr const char* kPlate = "panzi";
constexpr const char* kFoam = "paopao";
constexpr const char* kStrands = "luanfa";
constexpr const char* kLong = "luanfa_chang";
constexpr const char* kShort = "luanfa_duan";
constexpr const char* kCombSpray = "toufa_par";
constexpr const char* kTweezersOpen = "1/2/dh3.png";
constexpr const char* kTweezersShut = "1/2/dh2.png";
constexpr uint8_t kGone = 1;
constexpr uint8_t kThere = 255;
// Wetting turns the dry layers into the wet ones, drying the wet into the dried ones.
const char* const kDryLayers[] = {"faqian_1", "fahou_1"};
// The first name in a list matters when the list is being lowered: shiftHair reads that layer to
// decide when the whole group is empty.
const char* const kWetLayers[] = {"faqian_2", "fahou_2"};
const char* const kDriedLayers[] = {"faqian_3", "fahou_3", kStrands};

// A missing sprite is accepted, so the result of a failed cast can be passed straight in. When the
// picture does not load, the sprite keeps the one it has.
void setPicture(Sprite* sprite, const std::string& file) {
    if (!sprite) return;
    if (Texture2D* texture = TextureCache::getInstance().addImage(file)) sprite->setTexture(texture);
}

// The sum is made as an int and capped before it is narrowed: 253 + 5 gives 255, where a bare cast
// of 258 would wrap round to 2.
void raise(Node* node, int by) {
    if (node) node->setOpacity(static_cast<uint8_t>(std::min(255, node->getOpacity() + by)));
}
// The floor does the same at the other end: 3 - 5 gives 0, where a bare cast of -2 would wrap to
// 254.
void lower(Node* node, int by) {
    if (node) node->setOpacity(static_cast<uint8_t>(std::max(0, node->getOpacity() - by)));
}
void setLayer(Node* node, uint8_t opacity) {
    if (node) node->setOpacity(opacity);
}
// The shower head's spray, the same for wetting and rinsing.
constexpr TOOL_SPRAY kShowerSpray =
    TOOL_SPRAY("pentou.plist").withRotation(-20.f).withZOrder(-1).withPlace(0.36f, 0.79f);
}  // namespace

// A row's position is also its index in used_, and its name must equal the tool node's name in the
// layout, since that is how a touched node finds its row. The shower head has two rows with the
// same picture and spray, so wetting and rinsing are counted as separate tools.
const MaskToolView::Row MaskToolView::kToolTable[kTools] = {
    Row("niezi", "1/2/dh3.png")  // tweezers
        .withTilt(34.f)
        .withTip(-0.75f, 0.75f)
        .onMove(&MaskToolView::onTweezers)
        .onDrop(&MaskToolView::onTweezersLetGo),
    Row("xifashui", "1/2/dh1.png")  // shampoo
        .withTip(-0.3f, 0.3f)
        .onMove(&MaskToolView::onShampoo),
    Row("pentou1", "1/2/dh14.png")  // shower head, wetting
        .withTip(-0.44f, 0.59f)
        .withSpray(kShowerSpray)
        .withLoopSound("pentou.mp3")
        .onMove(&MaskToolView::onWet),
    Row("hufasu", "1/2/dh1.png")  // conditioner
        .withTip(-0.3f, 0.3f)
        .onMove(&MaskToolView::onConditioner),
    Row("pentou2", "1/2/dh14.png")  // shower head, rinsing
        .withTip(-0.44f, 0.59f)
        .withSpray(kShowerSpray)
        .withLoopSound("pentou.mp3")
        .onMove(&MaskToolView::onRinse),
    Row("chuifengji", "1/2/dh9.png")  // hair dryer
        .withTip(-0.77f, 0.58f)
        .withSpray(TOOL_SPRAY("chuifengji.plist").withRotation(-90.f).withPlace(0.03f, 0.78f))
        .withLoopSound("chuifengji.mp3")
        .onMove(&MaskToolView::onDry),
    Row("jiandao", "1/2/dh11.png")  // scissors
        .withTilt(50.f)
        .withTip(-0.72f, 0.70f)
        .onMove(&MaskToolView::onScissors),
    Row("shuzi", "1/2/dh12.png")  // comb
        .withTilt(64.f)
        .withTip(-0.47f, 0.48f)
        .onMove(&MaskToolView::onComb)
        .onDrop(&MaskToolView::onCombLetGo),
    Row("yingyangji", "1/2/dh13.png")  // nutrient sprayer: it only follows the finger
        .withTilt(17.f)
        .withSpray(TOOL_SPRAY("penxin.plist").withRotation(-22.f).withPlace(0.1f, 0.84f))
        .withLoopSound("penshui.mp3"),
};

// The subtraction works because the row found is an element of kToolTable itself: "xifashui", the
// second row, gives 1.
int MaskToolView::toolIndex(const std::string& name) {
    const Row* row = findToolRow(kToolTable, name);
    return row ? static_cast<int>(row - kToolTable) : -1;
}

MaskToolView* MaskToolView::create() { return finishCreate(new (std::nothrow) MaskToolView()); }

void MaskToolView::onRun() {
    Node* ui = TikoReaderManager::getNodeFromStudio("1_ui.csb", ALIGN_CENTER_BOTTOM, SCALE_FULL_X, 768, 1024);
    addChild(ui);
    setUINode(ui);
    if (Node* plate = ui->getChildByName(kPlate)) plate->setVisible(false);
    // The flags get their full size before the pages are set up and the idle hint is added, so
    // each table index already has an entry.
    used_.assign(kTools, false);
    setMaxPage(3);
    onInitPage(false, 1.f);
    // A child who has not touched anything for a while is shown how to lift a tool.
    addChild(TikoIdleHint::create([this] { return firstUnusedShownTool(); }));
}

// The page's tools sit under a container child named after the page number, "tool2" for page 2.
// They are tried in child order, passing over hidden nodes and nodes whose names are not in the
// table.
Node* MaskToolView::firstUnusedShownTool() const {
    Node* container = getToolContainer();
    Node* page = container ? container->getChildByName("tool" + std::to_string(getCurrentPage())) : nullptr;
    if (!page) return nullptr;
    for (Node* tool : page->getChildren()) {
        const int index = toolIndex(tool->getName());
        if (index < 0 || !tool->isVisible()) continue;
        if (static_cast<size_t>(index) < used_.size() && used_[static_cast<size_t>(index)]) continue;
        return tool;
    }
    return nullptr;
}

// The result is null until the box has been added to a TikoBaseView that has a UI node. The rules
// then find no layers and change nothing on the page.
Node* MaskToolView::pageUI() const {
    auto* page = dynamic_cast<TikoBaseView*>(getParent());
    return page ? page->getUINode() : nullptr;
}

Node* MaskToolView::pageNode(const std::string& name) const {
    Node* ui = pageUI();
    return ui ? ui->getChildByName(name) : nullptr;
}

const MaskToolView::Row* MaskToolView::rowOf(const Node* tool) const {
    return tool ? findToolRow(kToolTable, tool->getName()) : nullptr;
}

// The row comes from the node being dragged; without one the finger's own point is returned
// unshifted.
Vec2 MaskToolView::tipOf(const Vec2& point) const {
    const Row* row = rowOf(getDropNode());
    return row ? getToolTip(point, *row) : point;
}

// The row is looked up from the click node here, while the later steps of the drag use the drop
// node. A node outside the table refuses the drag and leaves the flags as they were.
bool MaskToolView::onToolDropBegan(Touch* touch) {
    const Row* row = rowOf(getClickNode());
    if (!row) return false;
    onToolRowBegan(touch, *row);
    if (used_.size() < static_cast<size_t>(kTools)) used_.resize(kTools, false);
    used_[row - kToolTable] = true;
    return true;
}

void MaskToolView::onToolDropMoved(Touch* touch) {
    Node* tool = getDropNode();
    Sprite* copy = getDropingView();
    if (!tool || !copy || !copy->isVisible()) return;
    if (const Row* row = rowOf(tool)) row->runMove(*this, tipOf(touch->getLocation()));
    onDropMove(touch);
}

// The wetting shower also rinses, so foam under the tip goes even when the hair is already fully
// wet and shiftHair returns early.
void MaskToolView::onWet(const Vec2& tip) {
    shiftHair(tip, "faqian_2", kWetLayers, 2, kDryLayers, 2);
    onRinse(tip);
}

void MaskToolView::onDry(const Vec2& tip) { shiftHair(tip, "faqian_3", kDriedLayers, 3, kWetLayers, 2); }

void MaskToolView::onShampoo(const Vec2& tip) { onLather(tip, "1/paopao1.png"); }
void MaskToolView::onConditioner(const Vec2& tip) { onLather(tip, "1/paopao.png"); }

// Cross-fades one group of hair layers into another by kStep per move while the tip is on the
// target layer. From 1 the target reaches 251 after 50 moves, and the 51st sets it to 255; a group
// starting at 255 is down to 5 after the same 50 and is set to 0 on the 51st. From then on the
// target is at kThere and further moves return at once.
void MaskToolView::shiftHair(const Vec2& tip, const char* target, const char* const* up, int nUp,
                             const char* const* down, int nDown) {
    Node* layer = pageNode(target);
    if (!layer || layer->getOpacity() == kThere || !getIsClickNode(layer, tip)) return;
    // This is decided from the target alone and before the loop changes it, so all layers of the
    // group land on 255 in the same move, even one that lagged behind.
    const bool full = layer->getOpacity() + kStep >= kThere;
    for (int i = 0; i < nUp; ++i) {
        if (full) setLayer(pageNode(up[i]), kThere);
        else raise(pageNode(up[i]), kStep);
    }
    Node* first = pageNode(down[0]);
    // Read before the loop for the same reason, since the first pass lowers this very layer.
    const bool empty = first && first->getOpacity() <= kStep;
    for (int i = 0; i < nDown; ++i) {
        if (empty) setLayer(pageNode(down[i]), 0);
        else lower(pageNode(down[i]), kStep);
    }
}

// Whether the dragged copy has a child tells the two states apart. With something held, the move
// just waits for the tip to reach the plate; with nothing held, it looks for a leaf or bug under
// the tip. The tweezers therefore carry one thing at a time.
void MaskToolView::onTweezers(const Vec2& tip) {
    Sprite* copy = getDropingView();
    Node* ui = pageUI();
    if (!copy || !ui) return;
    if (!copy->getChildren().empty()) {
        Node* plate = getUINode() ? getUINode()->getChildByName(kPlate) : nullptr;
        if (!getIsClickNode(plate, tip)) return;
        // This must come before the children are removed, because it reads the held sprite's
        // texture and its position within the copy.
        addPanZiAction(dynamic_cast<Sprite*>(copy->getChildren().front()));
        setPicture(copy, kTweezersOpen);
        copy->removeAllChildren();
        return;
    }
    for (Node* child : ui->getChildren()) {
        if (child->getName() != "shuye" && child->getName() != "chongzi") continue;
        if (!getIsClickNode(child, tip)) continue;
        // The original is hidden and not removed, so onTweezersLetGo can show it again if it never
        // reaches the plate.
        child->setVisible(false);
        setPicture(copy, kTweezersShut);
        addPanZi();
        auto* picked = dynamic_cast<Sprite*>(child);
        Sprite* held = picked ? Sprite::createWithTexture(picked->getTexture()) : Sprite::create();
        // Name and tag together are the key by which onTweezersLetGo finds the hidden original
        // among the page's nodes.
        held->setName(child->getName());
        held->setTag(child->getTag());
        const Size& size = copy->getContentSize();
        // The negative order draws the held thing behind the tweezers.
        copy->addChild(held, -1);
        held->setPosition(Vec2(0.05f * size.width, 0.95f * size.height));
        return;
    }
}

void MaskToolView::onLather(const Vec2& tip, const char* picture) {
    Node* foam = pageNode(kFoam);
    if (!foam) return;
    for (Node* bubble : std::vector<Node*>(foam->getChildren())) {
        // Foam grows just where a bubble is at kGone or below, so moving over a grown or fading
        // one does not restart it.
        if (bubble->getOpacity() > kGone || !getIsClickNode(bubble, tip)) continue;
        setPicture(dynamic_cast<Sprite*>(bubble), picture);
        TikoSoundManager::getInstance()->onPlayEffect("doudou.mp3");
        bubble->setOpacity(kThere);
        // Growth starts from nothing, and the back ease carries the scale a little past 1 before
        // it settles, which makes the bubble pop up.
        bubble->setScale(0.f);
        bubble->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1.f)));
        // Bubbles that share the container's name also carry a particle spray; onRinse and
        // onDecodePage use the same test to take it away.
        if (bubble->getName() == kFoam) {
            if (ParticleSystem* spray = ParticleSystem::create("paopao.plist")) {
                const Size& size = bubble->getContentSize();
                bubble->addChild(spray);
                spray->setPosition(Vec2(size.width / 2, size.height / 2));
            }
        }
    }
}

void MaskToolView::onRinse(const Vec2& tip) {
    Node* foam = pageNode(kFoam);
    if (!foam) return;
    for (Node* bubble : std::vector<Node*>(foam->getChildren())) {
        if (bubble->getOpacity() != kThere || !getIsClickNode(bubble, tip)) continue;
        // One below kThere marks the bubble as leaving: the test above no longer matches it on the
        // next move, and onLather skips it until the fade has reached kGone.
        bubble->setOpacity(254);
        // A bubble rinsed while still popping up would otherwise go on growing as it fades.
        bubble->stopAllActions();
        const Vec2 home = bubble->getPosition();
        bubble->runAction(Spawn::create(FadeTo::create(0.5f, kGone), MoveTo::create(0.5f, home + Vec2(0, -50))));
        WeakPtr<Node> weak(bubble);
        // The wait of 0.6 seconds outlasts the 0.5 second fade and slide, so the jump back up
        // happens once the bubble has faded. It ends at its old place with opacity kGone, ready to
        // be lathered again.
        bubble->runAction(Sequence::create(DelayTime::create(0.6f), CallFunc::create([weak, home] {
                                               if (Node* b = weak.get()) b->setPosition(home);
                                           })));
        if (bubble->getName() == kFoam) bubble->removeAllChildren();
    }
}

// Cuts at most one long strand per move, and just one that is still at full opacity. The long
// strand falls and fades while the short one with the same tag takes its place.
void MaskToolView::onScissors(const Vec2& tip) {
    Node* strands = pageNode(kStrands);
    Sprite* copy = getDropingView();
    if (!strands || !copy) return;
    for (Node* strand : std::vector<Node*>(strands->getChildren())) {
        if (strand->getName() != kLong || strand->getOpacity() != kThere || !getIsClickNode(strand, tip)) continue;
        TikoSoundManager::getInstance()->onPlayEffect("jiandao.mp3");
        // Lowering the opacity by one keeps the next move from cutting the falling strand a second
        // time.
        strand->setOpacity(254);
        strand->runAction(Spawn::create(FadeTo::create(1.f, 0), MoveBy::create(1.f, Vec2(0, -300))));
        WeakPtr<Sprite> weak(copy);
        copy->runAction(Sequence::create(CallFunc::create([weak] { setPicture(weak.get(), "1/2/dh10.png"); }),
                                         DelayTime::create(0.2f),
                                         CallFunc::create([weak] { setPicture(weak.get(), "1/2/dh11.png"); })));
        for (Node* twin : strands->getChildren())
            if (twin->getName() == kShort && twin->getTag() == strand->getTag()) {
                twin->setVisible(true);
                break;
            }
        return;
    }
}

// Each move hides at most one short strand under the tip. The falling-hair spray is found by name
// on the page, so a single one is made when the comb enters the dried front layer, moved along
// with the tip, and removed when the tip leaves.
void MaskToolView::onComb(const Vec2& tip) {
    Node* ui = pageUI();
    if (!ui) return;
    if (Node* strands = ui->getChildByName(kStrands))
        for (Node* strand : strands->getChildren())
            if (strand->getName() == kShort && getIsClickNode(strand, tip)) {
                strand->setVisible(false);
                break;
            }
    Node* spray = ui->getChildByName(kCombSpray);
    if (getIsClickNode(ui->getChildByName("faqian_3"), tip)) {
        if (!spray) {
            spray = ParticleSystem::create("diaofa.plist");
            if (!spray) return;
            spray->setName(kCombSpray);
            ui->addChild(spray);
        }
        // The tip is in window points, while the spray's position counts in the space of its
        // parent.
        spray->setPosition(ui->convertToNodeSpace(tip));
        onPlayEffect("shutoufa.mp3");
    } else if (spray) {
        spray->removeFromParent();
    }
}

void MaskToolView::onToolDropEnded(Touch* touch) {
    Node* tool = getDropNode();
    if (!tool) return;
    // The size is tested first because the loop over an empty list would leave all true and report
    // the stage as complete.
    bool all = used_.size() >= static_cast<size_t>(kTools);
    for (bool u : used_) all = all && u;
    TikoButtonLayer* buttons = TikoButtonLayer::getInstance();
    // The button doubles as the memory of completion: once it is shown, later drag ends skip this
    // block and no second end view is added.
    if (all && buttons && !buttons->getNextVisible()) {
        if (StepEndView* end = StepEndView::create()) addChild(end);
        buttons->setNextVisible(true);
    }
    if (const Row* row = rowOf(tool)) {
        // The drop rules read the drop node and the dragged copy, so they run before onDropEnd is
        // told that the drag is over.
        row->runDrop(*this, tipOf(touch->getLocation()));
        onToolRowEnded(*row);
    }
    onDropEnd(touch);
}

// With something still held, its hidden original is found by name and tag and shown again. With
// empty tweezers, just the plate is sent away.
void MaskToolView::onTweezersLetGo(const Vec2&) {
    Sprite* copy = getDropingView();
    Node* ui = pageUI();
    if (copy && !copy->getChildren().empty()) {
        Node* held = copy->getChildren().front();
        if (ui)
            for (Node* child : ui->getChildren())
                if (child->getName() == held->getName() && child->getTag() == held->getTag()) {
                    child->setVisible(true);
                    break;
                }
        setPicture(copy, kTweezersOpen);
        copy->removeAllChildren();
    }
    removePanZi();
}

void MaskToolView::onCombLetGo(const Vec2&) {
    if (Node* ui = pageUI())
        if (Node* spray = ui->getChildByName(kCombSpray)) spray->removeFromParent();
}

void MaskToolView::onToolClick(Touch*) {
    // A tap does no washing; the tool hops once where it stands, so that a
    // child who taps sees it answer and tries lifting it instead.
    Node* tool = getClickNode();
    if (!tool || toolIndex(tool->getName()) < 0 || tool->getActionByTag(kTapHopTag)) return;
    // With no offset the jump lands where it began. The tag lets the check above find a hop still
    // running, so quick taps do not stack several on one tool.
    Action* hop = JumpBy::create(kTapHopTime, Vec2(), kTapHopHeight, 1);
    hop->setTag(kTapHopTag);
    tool->runAction(hop);
}

// Each pick starts with an empty plate at x -145 that slides to x 145 at a fixed height of 254.
void MaskToolView::addPanZi() {
    Node* plate = getUINode() ? getUINode()->getChildByName(kPlate) : nullptr;
    if (!plate) return;
    plate->removeAllChildren();
    // A slide-out still running from the last pick would otherwise pull the plate back while the
    // new slide brings it in.
    plate->stopAllActions();
    plate->setVisible(true);
    plate->setPosition(Vec2(-kPlateX, kPlateY));
    plate->runAction(EaseBackOut::create(MoveTo::create(kPlateTime, Vec2(kPlateX, kPlateY))));
    TikoSoundManager::getInstance()->onPlayEffect("daojuchuxian.mp3");
}

// The plate is not hidden again; it stays at x -145 until addPanZi next resets it.
void MaskToolView::removePanZi() {
    Node* plate = getUINode() ? getUINode()->getChildByName(kPlate) : nullptr;
    if (plate) plate->runAction(EaseBackIn::create(MoveTo::create(kPlateTime, Vec2(-kPlateX, kPlateY))));
}

// Works on a new sprite because the caller removes the held one right afterwards. The held
// sprite's position goes from its parent's space to world space and then into the plate's, so the
// hop begins where the child last saw the thing.
void MaskToolView::addPanZiAction(Sprite* sprite) {
    Node* plate = getUINode() ? getUINode()->getChildByName(kPlate) : nullptr;
    if (!plate || !sprite) return;
    Sprite* dropped = Sprite::createWithTexture(sprite->getTexture());
    Node* from = sprite->getParent();
    const Vec2 world = from ? from->convertToWorldSpace(sprite->getPosition()) : sprite->getPosition();
    plate->addChild(dropped);
    dropped->setPosition(plate->convertToNodeSpace(world));
    const Size& size = plate->getContentSize();
    WeakPtr<MaskToolView> self(this);
    dropped->runAction(Sequence::create(JumpTo::create(0.3f, Vec2(size.width / 2, size.height / 2), 100.f, 1),
                                        CallFunc::create([self] {
                                            TikoSoundManager::getInstance()->onPlayEffect("panzi.mp3");
                                            // The plate leaves after the landing, so the thing is
                                            // seen to arrive first. The weak pointer covers a box
                                            // that has gone before the hop ends.
                                            if (MaskToolView* box = self.get()) box->removePanZi();
                                        })));
}

// Resets the page's hair to the look of the box's current page, whatever the tools did before:
// hair half wetted on page 1 is fully wet on page 2. All layers are first put to kGone, and then
// just the current page's own are set to kThere, so an unexpected page number leaves no hair
// showing.
void MaskToolView::onDecodePage() {
    Node* ui = pageUI();
    if (!ui) return;
    for (const char* name : {"faqian_1", "fahou_1", "faqian_2", "fahou_2", "faqian_3", "fahou_3", kStrands})
        setLayer(ui->getChildByName(name), kGone);
    if (Node* foam = ui->getChildByName(kFoam))
        for (Node* bubble : foam->getChildren())
            if (bubble->getOpacity() == kThere) {
                bubble->setOpacity(kGone);
                if (bubble->getName() == kFoam) bubble->removeAllChildren();
            }
    if (Node* strands = ui->getChildByName(kStrands))
        for (Node* strand : strands->getChildren()) {
            // The cut is undone in terms of visibility: long strands are shown and short ones
            // hidden until the scissors bring them out.
            if (strand->getName() == kLong) strand->setVisible(true);
            if (strand->getName() == kShort) strand->setVisible(false);
        }
    switch (getCurrentPage()) {
        case 1:
            setLayer(ui->getChildByName("faqian_1"), kThere);
            setLayer(ui->getChildByName("fahou_1"), kThere);
            break;
        case 2:
            setLayer(ui->getChildByName("faqian_2"), kThere);
            setLayer(ui->getChildByName("fahou_2"), kThere);
            break;
        case 3:
            for (const char* name : {"faqian_3", "fahou_3", kStrands}) setLayer(ui->getChildByName(name), kThere);
            break;
        default: break;
    }
}
