// The salon page and its six tool actions; see MakeHairView.h.
#include "stages/salon/MakeHairView.h"

#include <cmath>
#include <new>

#include "core/TikoSDKManager.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoEffectManager.h"
#include "core/TikoReaderManager.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/formats/LayoutReader.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "stages/salon/MakeHairLevelView.h"
#include "stages/salon/MakeHairListView.h"
#include "stages/salon/MakeHairModelView.h"
#include "stages/salon/MakeHairPingFenView.h"
#include "stages/salon/MakeHairToolView.h"
#include "stages/salon/MakeHairTool1View.h"
#include "stages/salon/MakeHairYangShiView.h"
#include "state/TikoData.h"

using namespace engine;

namespace {

// Runs the salon stage from entry to its ending. onRun resets the girl and, after a delay, offers
// the mode choice; free play goes straight to addTool, level play comes to it through onYangShi. A
// dropped tool calls one of the six actions with a hair sprite: TikoData changes at once, a sprite
// or animation plays, and its last step brings the layers into line with the data. onSure closes
// the boxes, then addTool1 and removeTool1 swap the shelves and lead on to Next or the result.
// Delayed steps reach the page through weak links.
constexpr const char* kSure = "sure";
constexpr const char* kHit = "hit";
// The layers of the girl that the snapshot keeps, whatever their order on the page.
constexpr const char* kSnapshotLayers[] = {"toufa", "ren", "yifu", "xianglian", "erhuan", "toushi"};

void setPicture(Node* node, const std::string& file) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite) return;
    if (Texture2D* texture = TextureCache::getInstance().addImage(file)) sprite->setTexture(texture);
}

// The part and the old length of a hair sprite.
int partOf(Node* hair) { return hair ? hair->getTag() : 0; }

}  // namespace

MakeHairView* MakeHairView::create() { return finishCreate(new (std::nothrow) MakeHairView()); }

// The links are weak and typed as plain nodes, so each call casts anew. The result is null until
// the child is built and again once it is destroyed, which is how addTool and addTool1 tell
// whether they have already run.
MakeHairToolView* MakeHairView::getToolView() const { return dynamic_cast<MakeHairToolView*>(toolView_.get()); }
MakeHairTool1View* MakeHairView::getTool1View() const { return dynamic_cast<MakeHairTool1View*>(tool1View_.get()); }
MakeHairListView* MakeHairView::getListView() const { return dynamic_cast<MakeHairListView*>(listView_.get()); }

Node* MakeHairView::getChildOfUI(const std::string& name) const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName(name) : nullptr;
}

// --- Entry -----------------------------------------------------------------------------------

void MakeHairView::onRun() {
    if (Node* bg = TikoReaderManager::getNodeFromStudio("2_bj.csb", ALIGN_CENTER, SCALE_BIG, 768, 1024)) {
        addChild(bg);
        setUIBgNode(bg);
    }
    Node* ui = TikoReaderManager::getNodeFromStudio("2.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL, 768, 1024);
    addChild(ui);
    setUINode(ui);
    if (TikoButtonLayer* buttons = TikoButtonLayer::getInstance()) buttons->setNextVisible(false);
    if (Node* sure = getChildOfUI(kSure)) sure->setVisible(false);

    // Every visit starts from long, straight, natural hair and the default outfit.
    for (int part = 1; part <= 5; ++part) {
        // Each part from 1 to 5 keeps its own three values, and the same number is the tag of its
        // hair sprites. Length counts up to 3 for long hair: a cut takes one off, growth water
        // adds one.
        setHairStyle(part, 1);
        setHairColour(part, 1);
        setHairLength(part, 3);
    }
    TikoData* data = TikoData::getInstance();
    data->setDressErHuan(0);
    data->setDressLianYiQun(1);
    data->setDressTouShi(0);
    data->setDressXiangLian(0);

    addMakeUpErHuan(false, nullptr, Vec2());
    addMakeUpTouShi(false, nullptr, Vec2());
    addMakeUpXiangLian(false, nullptr, Vec2());
    addMakeUpYiFu(false, nullptr, Vec2());
    changeGirl();
    onEye();

    // Only the "chang" sprites stay visible, to match length 3 set above, and the hit areas below
    // follow suit. The tools take a visible sprite and read the current length from its name, so
    // sprites, areas and data must start out in agreement.
    forEachHair([](Node* hair) {
        if (hair->getName() == "duan" || hair->getName() == "zhong") hair->setVisible(false);
    });
    if (Node* hit = getChildOfUI(kHit))
        for (Node* area : hit->getChildren())
            if (area->getName() == "zhong_hit" || area->getName() == "duan_hit") area->setVisible(false);

    WeakPtr<MakeHairView> self(this);
    Action* wait = Sequence::create(DelayTime::create(kModeDelay), CallFunc::create([self] {
        MakeHairView* page = self.get();
        if (!page) return;
        if (MakeHairModelView* mode = MakeHairModelView::create()) page->addSUINode(mode, ADD_UI_NODE);
    }));
    wait->setTag(kModeTag);
    runAction(wait);
}

void MakeHairView::onModeChosen() {
    // Model 0 is free play; any other value opens the level list. onSure and removeTool1 test for
    // 1 instead, so a further mode value would have to be settled in all three places.
    if (TikoData::getInstance()->getSelectModel() == 0) {
        addTool();
        TikoSDKManager::showInterstial();
        return;
    }
    // Level play: the level list; a pick there asks for the target pop-up and the tools.
    if (MakeHairLevelView* levels = MakeHairLevelView::create()) addSUINode(levels, ADD_UI_NODE);
}

// --- Touches ------------------------------------------------------------------------------------

bool MakeHairView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    Node* sure = getChildOfUI(kSure);
    if (!getIsClickNode(sure, touch->getLocation())) return false;
    setClickNode(sure);
    return true;
}

void MakeHairView::onTouchEnded(Touch*, Event*) {
    Node* clicked = getClickNode();
    setClickNode(nullptr);
    // The button is hidden before onSure runs and a hidden button is refused here, so a second tap
    // does not confirm the look again.
    if (!clicked || clicked->getName() != kSure || !clicked->isVisible()) return;
    TikoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
    TikoEffectManager::getInstance()->playToFlatToInit(clicked, 1.f, 1.f);
    clicked->setVisible(false);
    onSure();
}

// --- Stage steps ----------------------------------------------------------------------------------

void MakeHairView::addTool() {
    if (getToolView()) return;  // one box per visit
    if (MakeHairToolView* tools = MakeHairToolView::create()) {
        toolView_ = tools;
        addChild(tools, 1);
    }
    // The list waits hidden because a tap on a tool is what opens it. If the box or the list
    // cannot be built, its link stays null and "sure" still appears, so the stage can be finished.
    if (MakeHairListView* list = MakeHairListView::create()) {
        listView_ = list;
        addChild(list, 1);
        list->setVisible(false);
    }
    if (Node* sure = getChildOfUI(kSure)) sure->setVisible(true);
}

// The tools follow 1.0 s after the target is added, as long as its flight into the corner takes,
// so the box arrives as the picture lands. The wait runs on the target when there is one and on
// the page otherwise. The target's order 2 keeps it above the boxes, which are added at 1.
void MakeHairView::onYangShi() {
    WeakPtr<MakeHairView> self(this);
    auto tools = CallFunc::create([self] {
        if (MakeHairView* page = self.get()) page->addTool();
    });
    auto* target = MakeHairYangShiView::create();
    if (!target) {  // no goal to show; the child still gets the tools
        runAction(Sequence::create(DelayTime::create(kToolAfterTarget), tools));
        return;
    }
    addChild(target, 2);
    target->runAction(Sequence::create(DelayTime::create(kToolAfterTarget), tools));
}

void MakeHairView::onSure() {
    if (Node* tools = toolView_.get()) tools->setVisible(false);
    if (Node* list = listView_.get()) list->setVisible(false);
    // Level play pictures the look now, before the spray shelf is built. Free play ends without a
    // result, so it needs no snapshot.
    if (TikoData::getInstance()->getSelectModel() == 1) takeSnapshot();
    addTool1();
}

// Draws the girl's layers into a texture of the window's size and hands it to TikoData. The
// previous picture is let go first, so if the texture or the UI node is missing, no old look is
// left there to be taken for the new one.
void MakeHairView::takeSnapshot() {
    TikoData* data = TikoData::getInstance();
    if (data->getSaveFace()) data->setSaveFace(nullptr);
    const Size win = Director::getInstance()->getVisibleSize();
    RenderTexture* snapshot = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    Node* ui = getUINode();
    if (!snapshot || !ui) return;
    data->setSaveFace(snapshot);
    snapshot->begin();
    // The outer loop walks the page and not the name list, so the layers are drawn in the page's
    // own child order. The break ends the search at the first matching name, so a child is drawn
    // at most once.
    for (Node* child : ui->getChildren())
        for (const char* name : kSnapshotLayers)
            if (child->getName() == name) {
                snapshot->visitNode(child);
                break;
            }
    snapshot->end();
    if (Node* girl = getChildOfUI("ren")) {
        // The anchor becomes the girl's position as a share of the window, so placing the snapshot
        // places the girl. In a window of 768 by 1024 with the girl at (384, 256), it is (0.5,
        // 0.25).
        const Vec2 at = girl->getParent()->convertToWorldSpace(girl->getPosition());
        if (Sprite* inner = snapshot->getSprite())
            inner->setAnchorPoint(Vec2(at.x / win.width, at.y / win.height));
        const TikoScreenManager* screen = TikoScreenManager::getInstance();
        const Size size = girl->getContentSize();
        snapshot->setContentSize(
            Size(size.width * screen->getScreenNodeScaleX(girl), size.height * screen->getScreenNodeScaleY(girl)));
    }
    // Out of sight on the page for a moment; TikoData keeps it alive after.
    // Whoever shows it within that moment (the result) takes it off the page
    // first; the page then leaves it where it went.
    addChild(snapshot);
    snapshot->setPosition(-win.width, -win.height);
    WeakPtr<RenderTexture> weak(snapshot);
    WeakPtr<MakeHairView> self(this);
    runAction(Sequence::create(DelayTime::create(kSnapshotShown), CallFunc::create([weak, self] {
        RenderTexture* texture = weak.get();
        if (texture && texture->getParent() == self.get()) texture->removeFromParent();
    })));
}

void MakeHairView::addTool1() {
    if (getTool1View()) return;
    MakeHairTool1View* spray = MakeHairTool1View::create();
    if (spray) {
        tool1View_ = spray;
        addChild(spray, 1);
        // The resting place has to be read before the shelf is lowered. With home.y at 0, the
        // shelf starts at -300 and rises back to 0 in 0.5 s.
        const Vec2 home = spray->getPosition();
        spray->setPosition(home.x, home.y - kTool1Below);
        spray->runAction(MoveTo::create(kBoxSlideTime, home));
    }
    if (Node* tools = toolView_.get()) {
        tools->stopAllActions();
        const Vec2 at = tools->getPosition();
        tools->runAction(
            Sequence::create(MoveTo::create(kBoxSlideTime, Vec2(at.x, at.y - kToolBelow)), Hide::create()));
    }
    // Without its shelf there is no spray to use: what follows the spray comes at once.
    if (spray && !LayoutReader::isLoaded(spray->getUINode())) removeTool1();
}

void MakeHairView::removeTool1() {
    Node* spray = tool1View_.get();
    if (!spray) return;
    // The shelf leaves from wherever it stands now, and all that ends the stage hangs on the last
    // step of this slide.
    const Vec2 at = spray->getPosition();
    WeakPtr<MakeHairView> self(this);
    spray->runAction(Sequence::create(MoveTo::create(kBoxSlideTime, Vec2(at.x, at.y - kToolBelow)),
                                      CallFunc::create([self] {
                                          MakeHairView* page = self.get();
                                          if (!page) return;
                                          if (Node* box = page->tool1View_.get()) box->setVisible(false);
                                          if (TikoData::getInstance()->getSelectModel() != 1) {
                                              if (TikoButtonLayer* buttons = TikoButtonLayer::getInstance())
                                                  buttons->setNextVisible(true);
                                              return;
                                          }
                                          if (MakeHairPingFenView* result = MakeHairPingFenView::create()) {
                                              // The result shows the target itself; the corner picture
                                              // under it stops answering taps.
                                              for (Node* child : page->getChildren())
                                                  if (auto* target = dynamic_cast<MakeHairYangShiView*>(child))
                                                      target->clearEvent(true);
                                              page->addSUINode(result, ADD_UI_NODE);
                                              return;
                                          }
                                          // Without its result the level still leads on, as free play does.
                                          if (TikoButtonLayer* buttons = TikoButtonLayer::getInstance())
                                              buttons->setNextVisible(true);
                                      })));
}

// The sprite's name is the old length and grew the direction, so together they give the new one:
// "chang" cut and "duan" grown both lead to "zhong_hit". At the far ends keep stays null and the
// areas are left alone. The tag test limits the switch to this part's own areas.
void MakeHairView::onChangeHit(Node* hair, bool grew) {
    if (!hair) return;
    const std::string& old = hair->getName();
    const char* keep = nullptr;
    if (grew && old == "duan") keep = "zhong_hit";
    else if (grew && old == "zhong") keep = "chang_hit";
    else if (!grew && old == "zhong") keep = "duan_hit";
    else if (!grew && old == "chang") keep = "zhong_hit";
    Node* hit = getChildOfUI(kHit);
    if (!keep || !hit) return;
    for (Node* area : hit->getChildren())
        if (area->getTag() == hair->getTag()) area->setVisible(area->getName() == keep);
}

// --- The moving tools: scissors and growth water ---------------------------------------------------

// One moving tool: its sprite crosses the part from one point to another
// (shares of the part's size from its position) in 1.0 s with its looping
// sound; at the end the part shows its new length and hit area, when it changed.
struct MakeHairView::MovingTool {
    const char* sound;
    float fromX, fromY, toX, toY;
    bool grows;  // which way the length goes; the far end ("chang" or "duan") stays
};

void MakeHairView::addMovingTool(Node* hair, Sprite* tool, const MovingTool& row, bool changes) {
    Node* ui = getUINode();
    Node* container = hair->getParent();
    const int part = partOf(hair);
    ui->addChild(tool);
    TikoSoundManager::getInstance()->onPlayLoopEffect(row.sound);
    // The hair sprite sits in a "toufa" container; the tool goes on the UI node at the same place.
    const Vec2 at = ui->convertToNodeSpace(container->convertToWorldSpace(hair->getPosition()));
    // One scale serves both directions, so the container must be scaled evenly. The path is
    // counted in shares of the part's size. For a part of 200 by 300 at (400, 600), the scissors
    // go from (500, 510) to (300, 510), 90 below its position, and the growth water goes from
    // (400, 750) down to (400, 450).
    const float scale = container->getScaleX();
    const float w = hair->getContentSize().width * scale, h = hair->getContentSize().height * scale;
    tool->setScale(scale);
    tool->setPosition(at.x + row.fromX * w, at.y + row.fromY * h);
    WeakPtr<MakeHairView> self(this);
    WeakPtr<Node> changed(hair);
    const std::string sound = row.sound;
    const bool grows = row.grows;
    tool->runAction(Sequence::create(MoveTo::create(kMoveToolTime, Vec2(at.x + row.toX * w, at.y + row.toY * h)),
                                     CallFunc::create([self, changed, changes, grows, part, sound] {
                                         // The loop is stopped before anything is tested;
                                         // otherwise it would play on when the page or the sprite
                                         // is gone, or when the length did not change.
                                         TikoSoundManager::getInstance()->onStopLoopEffect(sound);
                                         MakeHairView* page = self.get();
                                         Node* sprite = changed.get();
                                         if (!page || !sprite || !changes) return;
                                         // The old sprite is hidden first, then the part's layer
                                         // is refreshed for its new length. onChangeHit still gets
                                         // the old sprite, because it reads the old length from
                                         // the name.
                                         sprite->setVisible(false);
                                         page->onTouFaChangDu(part);
                                         page->onChangeHit(sprite, grows);
                                     }),
                                     RemoveSelf::create()));
}

void MakeHairView::addJianDaoAction(Node* hair) {
    static const MovingTool kScissors{"jiandao.mp3", 0.5f, -kCutLine, -0.5f, -kCutLine, false};
    const int part = partOf(hair);
    if (!getUINode() || !hair) return;
    const std::string snippet = "2/diaofa" + std::to_string(getHairPart(part).yanSe) + ".png";
    // Hair named "duan" cannot get shorter: the scissors still cross it, but the data stays and
    // addMovingTool is told that nothing changes. Otherwise the length drops at once, say from 3
    // to 2, and the sprite follows when the scissors are through.
    const bool cuts = hair->getName() != "duan";
    if (cuts) setHairLength(part, getHairPart(part).changDu - 1);
    Sprite* scissors = Sprite::create("2/dh2.png");
    if (!scissors) return;
    // With this anchor, the middle of the scissors' left edge is the point that travels along the
    // cut line. The falling snippets are placed at the same point, so they come from where the
    // hair is being cut.
    scissors->setAnchorPoint(Vec2(0.f, 0.5f));
    std::vector<Texture2D*> frames;
    for (const char* file : {"2/dh1.png", "2/dh2.png"})
        if (Texture2D* t = TextureCache::getInstance().addImage(file)) frames.push_back(t);
    scissors->runAction(RepeatForever::create(Animate::create(frames, kScissorsFrame)));
    if (ParticleSystem* fall = ParticleSystem::create("diaofa.plist")) {
        if (Texture2D* t = TextureCache::getInstance().addImage(snippet)) fall->setTexture(t);
        scissors->addChild(fall);
        fall->setPosition(0.f, scissors->getContentSize().height * 0.5f);
    }
    addMovingTool(hair, scissors, kScissors, cuts);
}

void MakeHairView::addShengFaShuiAction(Node* hair) {
    static const MovingTool kGrowthWater{"penshui.mp3", 0.f, 0.5f, 0.f, -0.5f, true};
    const int part = partOf(hair);
    if (!getUINode() || !hair) return;
    // "chang" is the upper end and gets only the show. Shorter hair gains one in the data at the
    // drop, for instance from 2 to 3, and keeps its old sprite until the bottle is through.
    const bool grows = hair->getName() != "chang";
    if (grows) setHairLength(part, getHairPart(part).changDu + 1);
    Sprite* bottle = Sprite::create("2/3/dh3.png");
    if (!bottle) return;
    bottle->setAnchorPoint(Vec2(0.1f, 0.9f));
    if (ParticleSystem* spray = ParticleSystem::create("penwu.plist")) {
        spray->setRotation(kSprayAngle);
        const Size& b = bottle->getContentSize();
        bottle->addChild(spray);
        spray->setPosition(b.width * 0.1f, b.height * 0.84f);
    }
    addMovingTool(hair, bottle, kGrowthWater, grows);
}

// --- The timeline tools -----------------------------------------------------------------------------

struct MakeHairView::TimelineTool {
    const char* suffix;                      // of the animation file
    bool restyles;                           // the animation stands in for the hair sprite
    void (*change)(int part);                // the TikoData change at the drop
    void (SaveFaceView::*refresh)(int part); // the layers at the end
};

namespace {
void setStraight(int part) { SaveFaceView::setHairStyle(part, 1); }
void setBigCurls(int part) { SaveFaceView::setHairStyle(part, 2); }
void setSmallCurls(int part) { SaveFaceView::setHairStyle(part, 3); }
// The colour is read at the drop, so one picked later, while the show still runs, does not alter
// this dyeing.
void setDye(int part) { SaveFaceView::setHairColour(part, TikoData::getInstance()->getYanSe()); }
}  // namespace

// Parts 1 and 2 share one file, 3 and 4 another, and part 5 has its own folder. Long hair of part
// 3 with "da1" gives "dh/chang/youhou_da1.csb"; short hair of part 5 with "yanse" gives
// "dh/hou/duan_yanse.csb". A name without a length code or a part outside 1 to 5 gives "", on
// which addTimelineAction drops the tool.
std::string MakeHairView::animationFile(Node* hair, const std::string& suffix) {
    if (!hair) return "";
    const std::string& length = hair->getName();
    const int part = hair->getTag();
    if (lengthCode(length) == 0 || part < 1 || part > 5) return "";
    if (part == 5) return "dh/hou/" + length + "_" + suffix + ".csb";
    return "dh/" + length + (part <= 2 ? "/youqian_" : "/youhou_") + suffix + ".csb";
}

void MakeHairView::addTimelineAction(Node* hair, const TimelineTool& tool) {
    const int part = partOf(hair);
    const std::string file = animationFile(hair, tool.suffix);
    Node* container = hair ? hair->getParent() : nullptr;
    Node* holder = container ? container->getChildByName("toufa_animate_" + std::to_string(part)) : nullptr;
    // This return and the next come before tool.change, so without a show the style and colour
    // stay as they were.
    if (file.empty() || !holder) return;
    Node* show = TikoReaderManager::getActionNodeFromStudio(file, ALIGN_NONE, SCALE_NONE, false);
    if (!show) return;
    // Parts 1 and 3 play the file they share with 2 and 4 flipped left to right, so one file
    // serves both sides.
    if (part == 1 || part == 3) show->setScaleX(-1.f);
    holder->addChild(show);
    // The order of the next steps matters. getTouFaUrl is asked once before the change, for the
    // old look, and once after it, for the new one. With tool.change moved up, the show would
    // start from its own result.
    if (tool.restyles) setPicture(show->getChildByName("toufa"), getTouFaUrl(hair));
    tool.change(part);
    // The look the show turns into, over the hair as it is.
    setPicture(show->getChildByName("toufa_xin"), getTouFaUrl(hair));
    // A restyling show draws the hair itself, so the sprite has to go or its old shape would show
    // as well. The dye leaves the sprite visible and plays over it.
    if (tool.restyles) hair->setVisible(false);
    show->setPosition(hair->getPosition());
    WeakPtr<MakeHairView> self(this);
    WeakPtr<Node> styled(hair);
    auto refresh = tool.refresh;
    const bool restyles = tool.restyles;
    // Until this step only the data has changed, so the refresh runs for every tool, the dye
    // included. If the part was cut from 3 to 2 during a curler's show, the sprite of length 3
    // stays hidden here. RemoveSelf comes last, when the real layers are up to date.
    show->runAction(Sequence::create(DelayTime::create(kTimelineTime), CallFunc::create([self, styled, refresh, restyles, part] {
        MakeHairView* page = self.get();
        if (!page) return;
        // A length change during the show has already shown another sprite:
        // only the sprite still of the part's length comes back.
        if (Node* sprite = styled.get())
            if (restyles && lengthCode(sprite->getName()) == getHairPart(part).changDu) sprite->setVisible(true);
        (page->*refresh)(part);
    }), RemoveSelf::create()));
}

// Each of these four methods only hands its row to addTimelineAction. The entries of a row belong
// together: the suffix, the style number in the setter and the refresh must all mean the same
// look, as "da1", style 2 and onTouFaDaJuan do.
void MakeHairView::addZhiFaBanAction(Node* hair) {
    static const TimelineTool kTool{"zhi1", true, &setStraight, &SaveFaceView::onTouFaZhi};
    addTimelineAction(hair, kTool);
}
void MakeHairView::addDaJuanFaQiAction(Node* hair) {
    static const TimelineTool kTool{"da1", true, &setBigCurls, &SaveFaceView::onTouFaDaJuan};
    addTimelineAction(hair, kTool);
}
void MakeHairView::addXiaoJuanFaQiAction(Node* hair) {
    static const TimelineTool kTool{"xiao1", true, &setSmallCurls, &SaveFaceView::onTouFaXiaoJuan};
    addTimelineAction(hair, kTool);
}
void MakeHairView::addRanSeJiAction(Node* hair) {
    static const TimelineTool kTool{"yanse", false, &setDye, &SaveFaceView::onTouFaYanse};
    addTimelineAction(hair, kTool);
}
