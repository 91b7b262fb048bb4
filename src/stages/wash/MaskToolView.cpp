// The wash page's tool box; see MaskToolView.h.
#include "stages/wash/MaskToolView.h"

#include <algorithm>
#include <new>
#include <string>

#include "core/StepEndView.h"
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

using namespace engine;

namespace {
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

void setPicture(Sprite* sprite, const std::string& file) {
    if (!sprite) return;
    if (Texture2D* texture = TextureCache::getInstance().addImage(file)) sprite->setTexture(texture);
}

void raise(Node* node, int by) {
    if (node) node->setOpacity(static_cast<uint8_t>(std::min(255, node->getOpacity() + by)));
}
void lower(Node* node, int by) {
    if (node) node->setOpacity(static_cast<uint8_t>(std::max(0, node->getOpacity() - by)));
}
void setLayer(Node* node, uint8_t opacity) {
    if (node) node->setOpacity(opacity);
}
}  // namespace

const MaskToolView::Tool MaskToolView::kToolTable[kTools] = {
    {"niezi", "1/2/dh3.png", 34.f, -0.75f, 0.75f, "", 0.f, 0, 0.f, 0.f, ""},
    {"xifashui", "1/2/dh1.png", 0.f, -0.3f, 0.3f, "", 0.f, 0, 0.f, 0.f, ""},
    {"pentou1", "1/2/dh14.png", 0.f, -0.44f, 0.59f, "pentou.plist", -20.f, -1, 0.36f, 0.79f, "pentou.mp3"},
    {"hufasu", "1/2/dh1.png", 0.f, -0.3f, 0.3f, "", 0.f, 0, 0.f, 0.f, ""},
    {"pentou2", "1/2/dh14.png", 0.f, -0.44f, 0.59f, "pentou.plist", -20.f, -1, 0.36f, 0.79f, "pentou.mp3"},
    {"chuifengji", "1/2/dh9.png", 0.f, -0.77f, 0.58f, "chuifengji.plist", -90.f, 0, 0.03f, 0.78f,
     "chuifengji.mp3"},
    {"jiandao", "1/2/dh11.png", 50.f, -0.72f, 0.70f, "", 0.f, 0, 0.f, 0.f, ""},
    {"shuzi", "1/2/dh12.png", 64.f, -0.47f, 0.48f, "", 0.f, 0, 0.f, 0.f, ""},
    {"yingyangji", "1/2/dh13.png", 17.f, 0.f, 0.f, "penxin.plist", -22.f, 0, 0.1f, 0.84f, "penshui.mp3"},
};

int MaskToolView::toolIndex(const std::string& name) {
    for (int i = 0; i < kTools; ++i)
        if (name == kToolTable[i].name) return i;
    return -1;
}

MaskToolView* MaskToolView::create() { return finishCreate(new (std::nothrow) MaskToolView()); }

void MaskToolView::onRun() {
    Node* ui = TikoReaderManager::getNodeFromStudio("1_ui.csb", ALIGN_CENTER_BOTTOM, SCALE_FULL_X, 768, 1024);
    if (!ui) {
        log("MaskToolView: the tool shelf did not load");
        return;
    }
    addChild(ui);
    setUINode(ui);
    if (Node* plate = ui->getChildByName(kPlate)) plate->setVisible(false);
    used_.assign(kTools, false);
    setMaxPage(3);
    onInitPage(false, 1.f);
    // A child who has not touched anything for a while is shown how to lift a tool.
    addChild(TikoIdleHint::create([this] { return firstUnusedShownTool(); }));
}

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

Node* MaskToolView::pageUI() const {
    auto* page = dynamic_cast<TikoBaseView*>(getParent());
    return page ? page->getUINode() : nullptr;
}

Node* MaskToolView::pageNode(const std::string& name) const {
    Node* ui = pageUI();
    return ui ? ui->getChildByName(name) : nullptr;
}

Vec2 MaskToolView::tipOf(const Vec2& point) const {
    Sprite* copy = getDropingView();
    Node* tool = getDropNode();
    const int index = tool ? toolIndex(tool->getName()) : -1;
    if (!copy || index < 0) return point;
    const Size& size = copy->getContentSize();
    return Vec2(point.x + kToolTable[index].kx * size.width * copy->getScaleX(),
                point.y + kToolTable[index].ky * size.height * copy->getScaleY());
}

bool MaskToolView::onToolDropBegan(Touch* touch) {
    Node* clicked = getClickNode();
    const int index = clicked ? toolIndex(clicked->getName()) : -1;
    if (index < 0) return false;
    const Tool& tool = kToolTable[index];
    setDropNode(clicked);
    onDropBegin(touch, tool.picture, false, false);
    Sprite* copy = getDropingView();
    if (copy && tool.tilt != 0.f) {
        copy->setRotation(tool.tilt);
        copy->runAction(RotateTo::create(kTiltTime, 0.f));
    }
    if (copy && tool.particle[0]) {
        if (ParticleSystem* spray = ParticleSystem::create(tool.particle)) {
            spray->setRotation(tool.particleRotation);
            const Size& size = copy->getContentSize();
            copy->addChild(spray, tool.particleZ);
            spray->setPosition(Vec2(tool.px * size.width, tool.py * size.height));
        }
    }
    if (tool.sound[0]) TikoSoundManager::getInstance()->onPlayLoopEffect(tool.sound);
    if (used_.size() < static_cast<size_t>(kTools)) used_.resize(kTools, false);
    used_[index] = true;
    return true;
}

void MaskToolView::onToolDropMoved(Touch* touch) {
    Node* tool = getDropNode();
    Sprite* copy = getDropingView();
    if (!tool || !copy || !copy->isVisible()) return;
    const Vec2 tip = tipOf(touch->getLocation());
    const std::string& name = tool->getName();
    static const char* const kWet[] = {"faqian_2", "fahou_2"};
    static const char* const kDry[] = {"faqian_1", "fahou_1"};
    static const char* const kDried[] = {"faqian_3", "fahou_3", kStrands};
    if (name == "niezi") {
        onTweezers(tip);
    } else if (name == "xifashui") {
        onLather(tip, "1/paopao1.png");
    } else if (name == "hufasu") {
        onLather(tip, "1/paopao.png");
    } else if (name == "pentou1") {
        shiftHair(tip, "faqian_2", kWet, 2, kDry, 2);
        onRinse(tip);
    } else if (name == "pentou2") {
        onRinse(tip);
    } else if (name == "chuifengji") {
        shiftHair(tip, "faqian_3", kDried, 3, kWet, 2);
    } else if (name == "jiandao") {
        onScissors(tip);
    } else if (name == "shuzi") {
        onComb(tip);
    }
    onDropMove(touch);
}

void MaskToolView::shiftHair(const Vec2& tip, const char* target, const char* const* up, int nUp,
                             const char* const* down, int nDown) {
    Node* layer = pageNode(target);
    if (!layer || layer->getOpacity() == kThere || !getIsClickNode(layer, tip)) return;
    const bool full = layer->getOpacity() + kStep >= kThere;
    for (int i = 0; i < nUp; ++i) {
        if (full) setLayer(pageNode(up[i]), kThere);
        else raise(pageNode(up[i]), kStep);
    }
    Node* first = pageNode(down[0]);
    const bool empty = first && first->getOpacity() <= kStep;
    for (int i = 0; i < nDown; ++i) {
        if (empty) setLayer(pageNode(down[i]), 0);
        else lower(pageNode(down[i]), kStep);
    }
}

void MaskToolView::onTweezers(const Vec2& tip) {
    Sprite* copy = getDropingView();
    Node* ui = pageUI();
    if (!copy || !ui) return;
    if (!copy->getChildren().empty()) {
        Node* plate = getUINode() ? getUINode()->getChildByName(kPlate) : nullptr;
        if (!getIsClickNode(plate, tip)) return;
        addPanZiAction(dynamic_cast<Sprite*>(copy->getChildren().front()));
        setPicture(copy, kTweezersOpen);
        copy->removeAllChildren();
        return;
    }
    for (Node* child : ui->getChildren()) {
        if (child->getName() != "shuye" && child->getName() != "chongzi") continue;
        if (!getIsClickNode(child, tip)) continue;
        child->setVisible(false);
        setPicture(copy, kTweezersShut);
        addPanZi();
        auto* picked = dynamic_cast<Sprite*>(child);
        Sprite* held = picked ? Sprite::createWithTexture(picked->getTexture()) : Sprite::create();
        held->setName(child->getName());
        held->setTag(child->getTag());
        const Size& size = copy->getContentSize();
        copy->addChild(held, -1);
        held->setPosition(Vec2(0.05f * size.width, 0.95f * size.height));
        return;
    }
}

void MaskToolView::onLather(const Vec2& tip, const char* picture) {
    Node* foam = pageNode(kFoam);
    if (!foam) return;
    for (Node* bubble : std::vector<Node*>(foam->getChildren())) {
        if (bubble->getOpacity() > kGone || !getIsClickNode(bubble, tip)) continue;
        setPicture(dynamic_cast<Sprite*>(bubble), picture);
        TikoSoundManager::getInstance()->onPlayEffect("doudou.mp3");
        bubble->setOpacity(kThere);
        bubble->setScale(0.f);
        bubble->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1.f)));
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
        bubble->setOpacity(254);
        bubble->stopAllActions();
        const Vec2 home = bubble->getPosition();
        bubble->runAction(Spawn::create(FadeTo::create(0.5f, kGone), MoveTo::create(0.5f, home + Vec2(0, -50))));
        WeakPtr<Node> weak(bubble);
        bubble->runAction(Sequence::create(DelayTime::create(0.6f), CallFunc::create([weak, home] {
                                               if (Node* b = weak.get()) b->setPosition(home);
                                           })));
        if (bubble->getName() == kFoam) bubble->removeAllChildren();
    }
}

void MaskToolView::onScissors(const Vec2& tip) {
    Node* strands = pageNode(kStrands);
    Sprite* copy = getDropingView();
    if (!strands || !copy) return;
    for (Node* strand : std::vector<Node*>(strands->getChildren())) {
        if (strand->getName() != kLong || strand->getOpacity() != kThere || !getIsClickNode(strand, tip)) continue;
        TikoSoundManager::getInstance()->onPlayEffect("jiandao.mp3");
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
        spray->setPosition(ui->convertToNodeSpace(tip));
        onPlayEffect("shutoufa.mp3");
    } else if (spray) {
        spray->removeFromParent();
    }
}

void MaskToolView::onToolDropEnded(Touch* touch) {
    Node* tool = getDropNode();
    if (!tool) return;
    bool all = used_.size() >= static_cast<size_t>(kTools);
    for (bool u : used_) all = all && u;
    TikoButtonLayer* buttons = TikoButtonLayer::getInstance();
    if (all && buttons && !buttons->getNextVisible()) {
        if (StepEndView* end = StepEndView::create()) addChild(end);
        buttons->setNextVisible(true);
    }
    const std::string name = tool->getName();
    if (name == "niezi") {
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
    } else if (name == "shuzi") {
        if (Node* ui = pageUI())
            if (Node* spray = ui->getChildByName(kCombSpray)) spray->removeFromParent();
    }
    const int index = toolIndex(name);
    if (index >= 0 && kToolTable[index].sound[0])
        TikoSoundManager::getInstance()->onStopLoopEffect(kToolTable[index].sound);
    // The copy flies home dry: its spray stops with its sound, the drops in the air play out.
    if (Sprite* copy = getDropingView())
        for (Node* child : copy->getChildren())
            if (auto* spray = dynamic_cast<ParticleSystem*>(child)) spray->stopSystem();
    onDropEnd(touch);
}

void MaskToolView::onToolClick(Touch*) {
    // A tap does no washing; the tool hops once where it stands, so that a
    // child who taps sees it answer and tries lifting it instead.
    Node* tool = getClickNode();
    if (!tool || toolIndex(tool->getName()) < 0 || tool->getActionByTag(kTapHopTag)) return;
    Action* hop = JumpBy::create(kTapHopTime, Vec2(), kTapHopHeight, 1);
    hop->setTag(kTapHopTag);
    tool->runAction(hop);
}

void MaskToolView::addPanZi() {
    Node* plate = getUINode() ? getUINode()->getChildByName(kPlate) : nullptr;
    if (!plate) return;
    plate->removeAllChildren();
    plate->stopAllActions();
    plate->setVisible(true);
    plate->setPosition(Vec2(-kPlateX, kPlateY));
    plate->runAction(EaseBackOut::create(MoveTo::create(kPlateTime, Vec2(kPlateX, kPlateY))));
    TikoSoundManager::getInstance()->onPlayEffect("daojuchuxian.mp3");
}

void MaskToolView::removePanZi() {
    Node* plate = getUINode() ? getUINode()->getChildByName(kPlate) : nullptr;
    if (plate) plate->runAction(EaseBackIn::create(MoveTo::create(kPlateTime, Vec2(-kPlateX, kPlateY))));
}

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
                                            if (MaskToolView* box = self.get()) box->removePanZi();
                                        })));
}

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
