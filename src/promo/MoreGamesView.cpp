// The more-games button; see MoreGamesView.h.
#include "promo/MoreGamesView.h"

#include <new>
#include <string>

#include "core/TikoEffectManager.h"
#include "core/TikoReaderManager.h"
#include "core/TikoSoundManager.h"
#include "engine/Director.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/TestResets.h"
#include "engine/events/Touch.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "promo/AddMoreView.h"
#include "promo/AppView.h"
#include "promo/PromoViewKit.h"

using namespace engine;

namespace {
// Dresses the button node of a loaded layout and runs it by actions. onRun sets the UI node, which
// addAction needs in order to find the button and hang icon, spark and bubbles on it. Each icon
// has its own repeating action, which lets stepPicture move the shared counter and then shows the
// picture the counter names, even if another button moved it. With bubbles the button first stays
// hidden, then slides in and starts them. A tap opens the app page on the running scene.
constexpr const char* kFrame = "moregames/mainbtn_more_zh.png";
constexpr const char* kSpark = "moregames/anniu_gen.plist";
constexpr float kIconScale = 1.85f;
constexpr float kSlideIn = 0.5f;
int pictureCounter = 1;           // the picture every more-games button shows
double pictureMovedAt = -1.0;     // director time of the last step; the first tick of a period moves it

// Moves the shared picture on once per period, whichever button ticks first.
void stepPicture() {
    const double now = Director::getInstance()->getTotalTime();
    // The tenth taken off leaves room for ticks that come slightly early: a step needs 0.675 s
    // since the last one. If one button moves the picture at 10.0 s, another ticking at 10.3 s
    // changes nothing, and the first moves it again at 10.75 s.
    if (pictureMovedAt >= 0.0 && now - pictureMovedAt < MoreGamesView::kPictureStep * 0.9) return;
    pictureMovedAt = now;
    // Runs from 1 to kPictures and wraps, so 7 is followed by 1.
    pictureCounter = pictureCounter < MoreGamesView::kPictures ? pictureCounter + 1 : 1;
}

std::string picture(int k) { return "moregames/" + std::to_string(k) + ".png"; }
}  // namespace

MoreGamesView* MoreGamesView::create() { return finishCreate(new (std::nothrow) MoreGamesView()); }

int MoreGamesView::getPictureCounter() { return pictureCounter; }

#ifdef SALON_TESTING
void MoreGamesView::resetPictureCounter() {
    pictureCounter = 1;
    // A negative time means no step yet, so the next tick moves the picture without waiting.
    pictureMovedAt = -1.0;
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &MoreGamesView::resetPictureCounter);
}
#endif

MoreGamesView::~MoreGamesView() {
    // Gives back the retain that addAction took on each picture.
    for (Texture2D* picture : pictures_) picture->release();
}

std::vector<std::string> MoreGamesView::pageLayouts() {
    return {"moregames/moregames.csb", "apps/add_more_anim_node.csb"};
}

std::vector<std::string> MoreGamesView::pagePictures() {
    // Together with the numbered pictures this makes ten names. A picture added to the button's
    // build should be added here too, or the loading cover will not decode it beforehand.
    std::vector<std::string> names = {kFrame, "moregames/anniu_gen.png", "yinsizhengcekuang/video_loading.png"};
    for (int k = 1; k <= kPictures; ++k) names.push_back(picture(k));
    return names;
}

Node* MoreGamesView::button() const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName("moregames") : nullptr;
}

void MoreGamesView::onRun() {
    Node* ui = TikoReaderManager::getNodeFromStudio680_1024("moregames/moregames.csb", ALIGN_LEFT_BOTTOM, SCALE_FULL_X);
    setUINode(ui);
    addChild(ui);
    addAction();
}

// Does nothing when the layout has no "moregames" node or when that node is not a sprite.
void MoreGamesView::addAction() {
    auto* more = dynamic_cast<Sprite*>(button());
    if (!more) return;
    if (Texture2D* frame = TextureCache::getInstance().addImage(kFrame)) more->setTexture(frame);
    const Size box = more->getContentSize();

    // Loaded only while the list is empty, so a repeated call does not retain the pictures twice.
    if (pictures_.empty()) {
        for (int k = 1; k <= kPictures; ++k) {
            Texture2D* texture = TextureCache::getInstance().addImage(picture(k));
            if (!texture) {  // a missing picture: no cycle rather than a gap in it
                // The pictures retained so far are released here because clearing the vector only
                // drops the pointers.
                for (Texture2D* held : pictures_) held->release();
                pictures_.clear();
                break;
            }
            texture->retain();
            pictures_.push_back(texture);
        }
    }
    Sprite* icon = pictures_.empty() ? Sprite::create(picture(1)) : Sprite::createWithTexture(pictures_.front());
    icon->setName("icon");
    icon->setTag(0);
    icon->setPosition(box.width / 2.f, box.height / 2.f);
    icon->setScale(kIconScale);
    // The negative order puts the icon behind the frame, whose window it shows through; the
    // bubbles at -10 lie deeper still.
    more->addChild(icon, -1);
    WeakPtr<Sprite> weakIcon(icon);
    icon->runAction(RepeatForever::create(Sequence::create(DelayTime::create(kPictureStep), CallFunc::create([this, weakIcon] {
        stepPicture();
        Sprite* shown = weakIcon.get();  // the view owns the icon, so a live icon means a live view
        // With no pictures held, the counter is always beyond the size, so the icon keeps its
        // first picture. The check also keeps the index below in range.
        if (!shown || pictureCounter > static_cast<int>(pictures_.size())) return;
        shown->setTexture(pictures_[static_cast<size_t>(pictureCounter - 1)]);
    }))));

    if (ParticleSystem* spark = ParticleSystem::create(kSpark)) {
        spark->setName("spark");
        spark->setPosition(0.f, 0.f);
        more->addChild(spark, 1);
        // One lap takes four seconds, one for each side whatever its length. It ends at the corner
        // where it began, so the repeat shows no jump.
        spark->runAction(RepeatForever::create(Sequence::create(
            MoveTo::create(1.f, Vec2(box.width, 0.f)), MoveTo::create(1.f, Vec2(box.width, box.height)),
            MoveTo::create(1.f, Vec2(0.f, box.height)), MoveTo::create(1.f, Vec2(0.f, 0.f)))));
    }
    // A button without bubbles stops here, so it is neither hidden nor slid in but stands in its
    // place from the start.
    if (!hasBubbles()) return;

    if (AddMoreView* bubbles = AddMoreView::create()) {
        bubbles->setName("addMoreView");
        bubbles->setPosition(box.width / 2.f, box.height / 2.f);
        more->addChild(bubbles, -10);
    }
    more->setVisible(false);
    WeakPtr<Sprite> weakMore(more);
    // The button appears after 1 s, slides for 0.5 s, and the bubbles start when it has arrived,
    // 1.5 s after this call.
    more->runAction(Sequence::create(DelayTime::create(kBubblesAfter), CallFunc::create([weakMore] {
        Sprite* button = weakMore.get();
        if (!button) return;
        button->setVisible(true);
        // The place from the layout must be read before the button is moved, as the slide ends
        // there.
        const Vec2 home = button->getPosition();
        const Vec2 world = button->getParent() ? button->getParent()->convertToWorldSpace(home) : home;
        // Starts the slide beyond the left edge: with a world x of 100 and a scaled width of 200
        // the button begins at x = -300.
        button->setPositionX(-world.x - button->getContentSize().width * button->getScaleX());
        WeakPtr<Sprite> again(button);
        button->runAction(Sequence::create(MoveTo::create(kSlideIn, home), CallFunc::create([again] {
            Sprite* b = again.get();
            if (auto* bubbles = dynamic_cast<AddMoreView*>(b ? b->getChildByName("addMoreView") : nullptr))
                bubbles->play_anim();
        })));
    })));
}

bool MoreGamesView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    Node* more = button();
    // A touch beside the button is not claimed, so it is left to other listeners.
    if (!getIsClickNode(more, touch->getLocation())) return false;
    setClickNode(more);
    return true;
}

void MoreGamesView::onTouchEnded(Touch*, Event*) {
    // Acts only if the touch began on the button that is still the current one.
    if (!getClickNode() || getClickNode() != button()) return;
    TikoEffectManager::getInstance()->playSquash(getClickNode());
    setClickNode(nullptr);
    TikoSoundManager::getInstance()->onPlayEffect(PromoViewKit::kClickSound);
    if (Scene* scene = Director::getInstance()->getRunningScene())
        if (AppView* page = AppView::create()) scene->addChild(page);
}
