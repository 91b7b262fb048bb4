/*
 * Simulates on the desktop the services the game asks of its host: splash, ads, banner, policy
 * pages, store links behind a parental gate, and small queries. Calls arrive by name through
 * callVoid(), callVoidWithString() and callString(), and results go back through
 * HostBridge::deliver(). renderFrame() turns the Director's time into steps of the host's own
 * clock, and update() uses that clock for timers, countdowns and toasts. At most one overlay is
 * open at a time, recorded in overlay_; openOverlay() and closeOverlay() change it together with
 * the overlay layer's contents. Touches and keys must be offered to handleTouch() and handleKey()
 * first, whose result says whether the host kept them.
 */
#include "host/desktop/DesktopHost.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>  // measuring policy text to wrap it

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "bridge/HostBridge.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace hm = hostmethods;
using engine::Color3B;
using engine::Color4B;
using engine::Rect;
using engine::Vec2;

namespace {

// The host's look: plainly not the game's (flat, grey-violet, system-like),
// so a player can tell an "ad" from the game at a glance.
const Color4B kInk(50, 40, 70, 255);
const Color4B kPanel(250, 248, 252, 255);
const Color4B kAccent(120, 90, 200, 255);
const Color4B kBanner(255, 236, 150, 255);
// The ink and white again without alpha, since labels take a Color3B.
const Color3B kInk3(50, 40, 70);
const Color3B kWhite3(255, 255, 255);

// A rounded box with a 3-point outline, coloured in the picture itself.
engine::Texture2D* roundedBox(int w, int h, Color4B fill, Color4B outline) {
    // At least 8 pixels a side, so a tiny or negative size still gives a valid picture; box()
    // scales the sprite to the size really asked for.
    w = std::max(w, 8);
    h = std::max(h, 8);
    engine::Image img(w, h);
    // The corner radius is 18 pixels, or less on small boxes: a box 20 pixels high gets 20 * 0.35
    // = 7.
    const float r = std::min(18.f, std::min(w, h) * 0.35f);
    const float line = 3.f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance outside the rounded rectangle inset by r (negative inside).
            const float px = x + 0.5f, py = y + 0.5f;
            // dx and dy are zero except within r of an edge, so d is the distance to the rounded
            // outline, negative inside. On a straight left edge with r = 18, the pixel at x = 0
            // has dx = 17.5 and d = -0.5; at x = 3, d = -3.5, which is past the 3-pixel line and
            // takes the fill colour.
            const float dx = std::max(std::max(r - px, px - (w - r)), 0.f);
            const float dy = std::max(std::max(r - py, py - (h - r)), 0.f);
            const float d = std::sqrt(dx * dx + dy * dy) - r;  // <= 0 inside
            if (d > 0.5f)
                continue;
            Color4B c = d > -line ? outline : fill;
            // Softens the edge over one pixel: full alpha up to d = -0.5, half at d = 0, none at d
            // = 0.5.
            c.a = uint8_t(c.a * std::min(1.f, 0.5f - d));
            img.setPixel(x, y, c);
        }
    return engine::Texture2D::createWithImage(std::move(img));
}

// Greedy word wrap to a width in points, measured with the label font.
std::vector<std::string> wrap(const std::string& paragraph, float size, float width) {
    std::vector<std::string> lines;
    TTF_Font* font = nullptr;
    // Both TTF_Init and TTF_SizeUTF8 return 0 on success. Without the library or the font file,
    // font stays null and fits() estimates instead.
    if (TTF_WasInit() || TTF_Init() == 0)
        font = TTF_OpenFont(engine::Label::defaultFontPath().c_str(), int(size));
    auto fits = [&](const std::string& s) {
        int w = 0, h = 0;
        if (font && TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0)
            return float(w) <= width;
        // Counts bytes, not characters: ten bytes at size 20 are taken as 116 points, so text with
        // multi-byte characters wraps early rather than late.
        return float(s.size()) * size * 0.58f <= width;  // no font: DejaVu's average advance
    };
    std::istringstream words(paragraph);
    std::string word, line;
    while (words >> word) {
        const std::string candidate = line.empty() ? word : line + " " + word;
        // An empty line takes its word whatever the width, so a word wider than the page gets a
        // line of its own instead of being cut or dropped.
        if (line.empty() || fits(candidate)) {
            line = candidate;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    // The font is opened and closed in each call because the size differs from call to call; the
    // library itself stays initialised.
    if (font)
        TTF_CloseFont(font);
    return lines;
}

// A variable that is set but empty counts as unset and gives the fallback.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

}  // namespace

// --- Construction ---------------------------------------------------------------------

DesktopHost::DesktopHost(engine::Renderer* renderer, Settings settings)
    : renderer_(renderer), settings_(std::move(settings)) {
    root_ = engine::Node::create();
    // The host keeps its own reference, as the node belongs to no scene. The three layers need
    // none: root_ holds them as children until it goes.
    root_->retain();
    bannerLayer_ = engine::Node::create();
    overlayLayer_ = engine::Node::create();
    toastLayer_ = engine::Node::create();
    // The z-orders put an overlay above the banner, and a toast above both.
    root_->addChild(bannerLayer_, 0, "banner_layer");
    root_->addChild(overlayLayer_, 1, "overlay_layer");
    root_->addChild(toastLayer_, 2, "toast_layer");
    // One small white picture serves all square-cornered boxes; box() stretches and tints it.
    white_ = engine::Texture2D::createWithImage(engine::Image(4, 4, Color4B(255, 255, 255, 255)));
    white_->retain();
}

// Timers still waiting are dropped with the host, so those that captured this cannot run after it.
DesktopHost::~DesktopHost() {
    root_->release();
    white_->release();
}

// --- Clock and drawing --------------------------------------------------------------------

void DesktopHost::after(float seconds, std::function<void()> run) {
    // The delay counts from the host's clock, not from real time. A timer set by another timer
    // counts from the clock as already advanced in that update(), even if the first one was due
    // earlier.
    timers_.push_back({clock_ + seconds, std::move(run)});
}

// Advances the clock first, then runs timers, then brings the open overlay up to date. The order
// matters: a timer may close or open an overlay, and the checks below must see the result. A dt of
// zero or less leaves the clock alone but still runs everything that is due.
void DesktopHost::update(float dt) {
    if (dt > 0.f)
        clock_ += dt;
    // Run due timers in order; a timer may add more.
    for (;;) {
        // min_element returns the first of equal times, so timers due at the same moment run in
        // the order they were added.
        auto due = std::min_element(timers_.begin(), timers_.end(),
                                    [](const Timer& a, const Timer& b) { return a.at < b.at; });
        if (due == timers_.end() || due->at > clock_ + 1e-9)
            break;
        // The function is moved out and its entry erased before the call, because the call may add
        // timers and so invalidate the iterator.
        std::function<void()> run = std::move(due->run);
        timers_.erase(due);
        run();
    }
    if (overlay_ == Overlay::Interstitial || overlay_ == Overlay::RewardVideo)
        refreshAd();
    if (overlay_ == Overlay::Splash)
        setProgress(float((clock_ - overlayStart_) / kSplashSeconds));
    if (overlay_ == Overlay::ParentalGate && holding_) {
        const float held = float(clock_ - holdStart_);
        setProgress(held / kGateHoldSeconds);
        // The small tolerance lets rounding in the clock's sum still count as a full hold.
        // passGate() ends the hold and closes the overlay, so this cannot fire twice for one
        // press.
        if (held >= kGateHoldSeconds - 1e-4f)
            passGate();
    }
    if (!toastText_.empty() && clock_ >= toastUntil_) {
        toastText_.clear();
        toastLayer_->removeAllChildren();
    }
}

// Steps the host's clock by however much the Director's total time grew since the last frame. The
// first frame, and one where that time stood still or went back, steps by zero; the new time is
// stored either way, so counting resumes from there.
void DesktopHost::renderFrame(engine::Scene* scene) {
    const double now = engine::Director::getInstance()->getTotalTime();
    if (lastDirectorTime_ >= 0.0 && now > lastDirectorTime_)
        update(float(now - lastDirectorTime_));
    else
        update(0.f);
    lastDirectorTime_ = now;
    // Without a renderer the clock, timers and callbacks above still work; only the drawing is
    // left out.
    if (!renderer_)
        return;
    renderer_->uploadAhead();
    renderer_->drawScene(scene);
    // The overlays are drawn after the scene so that they cover it, and before present() so that
    // they belong to the same frame.
    drawOverlays();
    renderer_->present();
}

void DesktopHost::drawOverlays() {
    // Starts from the identity transform, full opacity and white, so nothing in the game's scene
    // moves, fades or tints the host's overlays.
    root_->visit(*renderer_, engine::AffineTransform::identity(), 255, Color3B::WHITE);
    renderer_->flush();
}

// Draws the running scene and the overlays afresh and reads the pixels back, without moving the
// clock or presenting. False means no renderer, no pixels, or a file that could not be written.
bool DesktopHost::saveFrame(const std::string& path) {
    if (!renderer_)
        return false;
    renderer_->drawScene(engine::Director::getInstance()->getRunningScene());
    drawOverlays();
    const engine::Image frame = renderer_->readPixels();
    return !frame.empty() && frame.saveToPNG(path);
}

// --- Building blocks -----------------------------------------------------------------------

engine::Node* DesktopHost::clearLayer(engine::Node* layer) {
    layer->removeAllChildren();
    if (layer == overlayLayer_) {  // the ad's moving parts live there, and only there
        // These are plain pointers to children just removed. Null tells setProgress() and
        // refreshAd() that there is nothing to update; left as they were, they could point at
        // freed nodes.
        countdown_ = nullptr;
        progress_ = nullptr;
        closeCaption_ = nullptr;
    }
    return layer;
}

engine::Sprite* DesktopHost::box(engine::Node* parent, const Rect& rect, const Color4B& color, bool rounded) {
    engine::Sprite* s = nullptr;
    if (rounded) {
        // The picture has whole pixels, so the scale on the next line makes up the rest: a width
        // of 440.5 gets a 440-pixel picture scaled by 440.5 / 440. Each call builds a new picture,
        // which is why this suits boxes made once per overlay and not per frame.
        s = engine::Sprite::createWithTexture(roundedBox(int(rect.size.width), int(rect.size.height), color, kInk));
        s->setScale(rect.size.width / s->getContentSize().width, rect.size.height / s->getContentSize().height);
    } else {
        s = engine::Sprite::createWithTexture(white_);
        // The white picture is 4 pixels wide, so a rect 100 points wide gets a scale of 25.
        s->setScale(rect.size.width / 4.f, rect.size.height / 4.f);
        s->setColor(Color3B(color.r, color.g, color.b));
        s->setOpacity(color.a);
    }
    // Anchored at the lower left, so the rect's origin is the position, and a later change of x
    // scale grows the box to the right. The progress bar relies on that.
    s->setAnchorPoint(Vec2(0.f, 0.f));
    s->setPosition(rect.origin);
    parent->addChild(s);
    return s;
}

engine::Label* DesktopHost::text(engine::Node* parent, const std::string& s, float size, const Vec2& at,
                                 const Color3B& color) {
    engine::Label* label = engine::Label::create(s, size);
    label->setTextColor(color);
    label->setPosition(at);
    // Labels go in at z 1, above the boxes of the same parent at the default z; buttons follow at
    // 2.
    parent->addChild(label, 1);
    return label;
}

// A button is a node whose name identifies it to findButton() and whose content size is the area
// that takes touches. Its box and its label, named "caption", are children. It must be a direct
// child of a layer, since findButton() looks no deeper.
engine::Node* DesktopHost::button(engine::Node* parent, const std::string& name, const std::string& caption,
                                  const Rect& rect, const Color4B& color) {
    engine::Node* b = engine::Node::create();
    b->setName(name);
    b->setContentSize(rect.size);
    b->setPosition(rect.origin);
    box(b, Rect(0, 0, rect.size.width, rect.size.height), color, true);
    // The caption is dark on light colours and white on dark ones: kPanel sums to 750 and gets
    // ink, kAccent sums to 410 and gets white.
    engine::Label* l =
        text(b, caption, std::max(14.f, rect.size.height * 0.45f), Vec2(rect.size.width / 2, rect.size.height / 2),
             color.r + color.g + color.b > 500 ? kInk3 : kWhite3);
    l->setName("caption");
    parent->addChild(b, 2);
    return b;
}

engine::Node* DesktopHost::findButton(const std::string& name) const {
    // While an overlay is open only its own buttons answer: the banner's close
    // box lies under the backdrop then, out of the player's reach.
    const bool modal = overlay_ != Overlay::None;
    // The toast layer is not searched, so a toast takes no touches.
    for (engine::Node* layer : {overlayLayer_, bannerLayer_}) {
        if (modal && layer != overlayLayer_)
            continue;
        if (!layer->isVisible())
            continue;
        for (engine::Node* child : layer->getChildren())
            if (child->getName() == name && child->isVisible())
                return child;
    }
    return nullptr;
}

// Draws a pale track and, on the same rect, the fill that setProgress() stretches. Call it after
// openOverlay(), which clears progress_.
void DesktopHost::progressBar(const Rect& rect) {
    box(overlayLayer_, rect, Color4B(220, 210, 235, 255), false);
    progress_ = box(overlayLayer_, rect, kAccent, false);
    // The scale at full width is kept, as the fill's scale is not 1 there: a bar 360 points wide
    // is scaled by 90, and half progress sets 45.
    progressFullScale_ = progress_->getScaleX();
    setProgress(0.f);
}

void DesktopHost::setProgress(float fraction) {
    // Takes any fraction and holds it between 0.001 and 1, so callers need not clamp and the scale
    // never becomes zero.
    if (progress_)
        progress_->setScaleX(std::max(0.001f, std::min(1.f, fraction)) * progressFullScale_);
}

std::string DesktopHost::buttonCaption(const std::string& name) const {
    // Gives an empty string for a button that findButton() does not reach, such as the banner's
    // close box while an overlay is open.
    engine::Node* b = findButton(name);
    auto* caption = dynamic_cast<engine::Label*>(b ? b->getChildByName("caption") : nullptr);
    return caption ? caption->getString() : std::string();
}

std::optional<Vec2> DesktopHost::buttonCenter(const std::string& name) const {
    engine::Node* b = findButton(name);
    if (!b)
        return std::nullopt;
    return b->convertToWorldSpace(Vec2(b->getContentSize().width / 2, b->getContentSize().height / 2));
}

// Shows one message at a time: a new one replaces the old and restarts the 2.5 seconds, which
// update() ends.
void DesktopHost::toast(const std::string& message) {
    engine::log("desktop host: %s", message.c_str());
    toastText_ = message;
    toastUntil_ = clock_ + 2.5;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    clearLayer(toastLayer_);
    const float size = 18.f;
    // The width is guessed from the byte count: "Saved" would need 5 * 18 * 0.6 = 54 points and
    // gets the minimum of 200, while 40 bytes get 432. It stops 20 points short of each side of
    // the window.
    const float w = std::min(win.width - 40.f, std::max(200.f, float(message.size()) * size * 0.6f));
    // Leaves room for the banner whether or not one is showing, so the toast never covers it.
    const float y = getBannerHeightPoints() + 30.f;
    box(toastLayer_, Rect((win.width - w) / 2, y, w, 44.f), Color4B(50, 40, 70, 230), true);
    text(toastLayer_, message, size, Vec2(win.width / 2, y + 22.f), kWhite3);
}

// A finger may be down on the game when an overlay opens. Cancelling ends that touch at once, so
// lifting the finger does not press something beneath the overlay.
void DesktopHost::cancelGameTouch() {
    engine::Director* d = engine::Director::getInstance();
    if (d->getEventDispatcher().isTouchActive())
        d->handleTouch(engine::TouchPhase::Cancelled, Vec2());
}

// --- Splash --------------------------------------------------------------------------------

void DesktopHost::showSplash() {
    if (overlay_ != Overlay::None) {
        engine::log("desktop host: splash asked for while another overlay shows; closing it at once");
        // Answered although nothing was shown, so that a game waiting for its splash to end can go
        // on.
        HostBridge::deliver(HostCallback::SplashClose);
        return;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float s = openOverlay(Overlay::Splash, Color4B(255, 222, 232, 255));
    box(overlayLayer_, Rect(win.width / 2 - 220 * s, win.height / 2 - 120 * s, 440 * s, 260 * s), kPanel, true);
    text(overlayLayer_, "Splash advertisement", 34.f * s, Vec2(win.width / 2, win.height / 2 + 60 * s), kInk3);
    text(overlayLayer_, "(the app's splash screen shows here)", 18.f * s, Vec2(win.width / 2, win.height / 2), kInk3);
    progressBar(Rect(win.width / 2 - 180 * s, win.height / 2 - 70 * s, 360 * s, 14 * s));
    // This timer is the way a splash ends: it has no button, handleKey() passes over it, and
    // requests for ads, policy pages or the gate give way to it.
    after(kSplashSeconds, [this] {
        if (overlay_ != Overlay::Splash)
            return;
        // Closed before the callback, as the game may answer by asking for another overlay, which
        // would be refused while this one still counts as open.
        closeOverlay();
        HostBridge::deliver(HostCallback::SplashClose);
    });
}

// --- Full-screen ads -----------------------------------------------------------------------

void DesktopHost::showAd(Overlay kind) {
    // A refused ad is dropped, not queued, and no callback follows.
    if (overlay_ != Overlay::None) {
        engine::log("desktop host: an ad was asked for while another overlay shows; ignored");
        return;
    }
    const bool video = kind == Overlay::RewardVideo;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float s = openOverlay(kind, Color4B(20, 10, 30, 190));
    // Kept because refreshAd() changes the countdown's font size long after this method has
    // returned.
    adScale_ = s;
    // Positions are laid out for a window of 768 by 1024, where s is 1 and this panel runs from
    // (104, 282) to (664, 742).
    const Rect panel(win.width / 2 - 280 * s, win.height / 2 - 230 * s, 560 * s, 460 * s);
    box(overlayLayer_, panel, kPanel, true);
    text(overlayLayer_, video ? "Rewarded video" : "Advertisement", 32.f * s,
         Vec2(panel.getMidX(), panel.getMaxY() - 50 * s), kInk3);
    const Rect screen(panel.origin.x + 40 * s, panel.origin.y + 110 * s, panel.size.width - 80 * s, 220 * s);
    box(overlayLayer_, screen, video ? Color4B(140, 200, 240, 255) : Color4B(190, 230, 170, 255), true);
    text(overlayLayer_, video ? "\u25B6  a short video plays here" : "an ad plays here", 22.f * s,
         Vec2(screen.getMidX(), screen.getMaxY() - 40 * s), kInk3);
    countdown_ = text(overlayLayer_, "3", 72.f * s, Vec2(screen.getMidX(), screen.getMidY() - 20 * s), kInk3);
    progressBar(Rect(screen.origin.x + 20 * s, panel.origin.y + 80 * s, screen.size.width - 40 * s, 12 * s));
    engine::Node* close = button(overlayLayer_, "close", "Skip",
                                 Rect(panel.getMidX() - 90 * s, panel.origin.y + 18 * s, 180 * s, 52 * s), kAccent);
    closeCaption_ = static_cast<engine::Label*>(close->getChildByName("caption"));
    // Sets the real countdown, bar and caption now, so the first frame is right even if it is
    // drawn before the next update().
    refreshAd();
}

// Works out everything from the time since the overlay opened and keeps no state of its own, so it
// can be called any number of times at the same clock.
void DesktopHost::refreshAd() {
    const float elapsed = float(clock_ - overlayStart_);
    const bool done = elapsed >= kAdSeconds - 1e-4f;
    if (countdown_) {
        // Rounds up, so 1.2 seconds left shows 2 and the last second shows 1. Taking off 1e-4
        // keeps exactly 2 seconds left from showing 3 through rounding, and the max below keeps 0
        // from appearing before the ad is done.
        const int left = int(std::ceil(kAdSeconds - elapsed - 1e-4f));
        const bool video = overlay_ == Overlay::RewardVideo;
        countdown_->setString(done ? (video ? "Reward earned!" : "Done") : std::to_string(std::max(left, 1)));
        countdown_->setFontSize(done ? adScale_ * 40.f : adScale_ * 72.f);  // the words need room the digit does not
    }
    setProgress(elapsed / kAdSeconds);
    if (closeCaption_)
        closeCaption_->setString(done ? "Close" : "Skip");
}

void DesktopHost::closeAd() {
    // Kind and completeness are read first, because closeOverlay() resets overlay_. The tolerance
    // matches the one in refreshAd(), so an ad that already says "Reward earned!" also reports as
    // complete.
    const Overlay kind = overlay_;
    const bool complete = clock_ - overlayStart_ >= kAdSeconds - 1e-4;
    closeOverlay();
    if (kind == Overlay::RewardVideo) {
        // A host that loses the end of a video: the game's own guards must free the child.
        if (settings_.rewardNeverReports)
            engine::log("desktop host: the video closed %s; not reported (--reward-never-reports)",
                        complete ? "complete" : "early");
        else
            HostBridge::deliver(complete ? HostCallback::RewardVideoCloseComplete : HostCallback::RewardVideoClose);
        // The next video is reported as loaded after a pause, whether this one was watched to the
        // end, cut short or left unreported.
        after(kVideoReloadSeconds, [] { HostBridge::deliver(HostCallback::RewardVideoSuccess); });
    } else {
        // An interstitial has no "closed early" callback: the game hears only of finished ones.
        if (complete)
            HostBridge::deliver(HostCallback::InterstitialCloseComplete);
        else
            engine::log("desktop host: interstitial closed early");
        after(kVideoReloadSeconds, [] { HostBridge::deliver(HostCallback::InterstitialSuccess); });
    }
}

// --- Policy pages ----------------------------------------------------------------------------

std::string DesktopHost::policyText(const std::string& file) const {
    // Tried in order: the folder from the settings, then the engine's search paths, then the
    // source tree if its path was compiled in. A file that exists but cannot be read passes the
    // turn to the next.
    std::vector<std::string> candidates;
    if (!settings_.policyDir.empty())
        candidates.push_back(settings_.policyDir + "/" + file);
    const std::string found = engine::FileUtils::getInstance().fullPathForFilename("policy/" + file);
    if (!found.empty())
        candidates.push_back(found);
#ifdef SALON_SOURCE_DIR
    candidates.push_back(std::string(SALON_SOURCE_DIR) + "/assets/policy/" + file);
#endif
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    std::string all;
    for (const std::string& path : candidates)
        if (files.isFileExist(path) && files.getContents(path, all))
            return all;
    engine::log("desktop host: no policy text %s", file.c_str());
    // A single line, so showPolicy() shows it as the title of an otherwise empty page, and the
    // player can still go back.
    return "The policy text could not be found.";
}

void DesktopHost::showPolicy(Overlay kind) {
    if (overlay_ == Overlay::Splash || overlay_ == Overlay::Interstitial || overlay_ == Overlay::RewardVideo) {
        engine::log("desktop host: a policy page was asked for while an ad shows; ignored");
        return;
    }
    if (overlay_ != Overlay::None)
        closeOverlay();  // one policy page replaces the other
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float s = openOverlay(kind, Color4B(252, 250, 246, 255));
    const std::string all = policyText(kind == Overlay::PrivacyPolicy ? "privacy.txt" : "children.txt");

    // First line is the title; blank lines part paragraphs, a lone short line is a heading.
    std::istringstream in(all);
    std::string line, title;
    std::getline(in, title);
    std::vector<std::pair<std::string, bool>> paragraphs;  // text, heading
    while (std::getline(in, line)) {
        // Files with Windows line ends leave a '\r' here; without this a blank line would not look
        // empty.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // Fewer than 40 bytes and no full stop makes a heading: "Your choices" is one, "Ask a
        // parent." is not.
        const bool heading = line.size() < 40 && line.find('.') == std::string::npos;
        paragraphs.push_back({line, heading});
    }
    const float margin = 36.f * s;
    const float top = engine::Director::getInstance()->getSafeAreaRect().getMaxY() - 60.f * s;  // below a cut-out
    text(overlayLayer_, title, 34.f * s, Vec2(win.width / 2, top), kInk3);
    // The button reaches from 30 to 86 (times s), so the text stops a little above it.
    const float bottom = 100.f * s;
    // The largest body size at which the whole text fits above the button.
    struct Line {
        std::string text;
        float size;
        bool heading;
        float y;
    };
    std::vector<Line> lines;
    // Lays out the whole text at each size, 8% smaller each time, until it fits. With s = 1 the
    // sizes go 19, 17.5, 16.1 and so on; the tenth is about 8.97, below 9, and ends the loop even
    // if the text still does not fit.
    for (float body = std::max(12.f, 19.f * s);; body *= 0.92f) {
        lines.clear();
        float y = top - 56.f * s;
        for (const auto& p : paragraphs) {
            const float size = p.second ? body * 1.1f : body;
            for (const std::string& l : wrap(p.first, size, win.width - 2 * margin)) {
                lines.push_back({l, size, p.second, y});
                // y is the middle of a line and falls by 1.35 times its size, with a further 0.6
                // after each paragraph: at size 19 that is 25.65 and 11.4 points.
                y -= size * 1.35f;
            }
            y -= size * 0.6f;
        }
        if (y >= bottom || body < 9.f)
            break;
    }
    for (const Line& l : lines) {
        if (l.y < bottom)
            break;  // only when even the smallest size does not fit
        engine::Label* label =
            text(overlayLayer_, l.text, l.size, Vec2(margin, l.y), l.heading ? Color3B(120, 90, 200) : kInk3);
        // Anchored at the left edge so that the lines start at the margin, however long they are.
        label->setAnchorPoint(Vec2(0.f, 0.5f));
    }
    button(overlayLayer_, "close", "Back to the game", Rect(win.width / 2 - 150 * s, 30 * s, 300 * s, 56 * s), kAccent);
}

// --- Parental gate ---------------------------------------------------------------------------

void DesktopHost::showGate(std::function<void()> then) {
    // A refused request is dropped: then is never called and the player must ask again.
    if (overlay_ != Overlay::None) {
        engine::log("desktop host: a store or rating page was asked for while an overlay shows; ignored");
        return;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float s = openOverlay(Overlay::ParentalGate, Color4B(20, 10, 30, 200));
    // Held until passGate() runs it or a cancel clears it.
    gatePassed_ = std::move(then);
    holding_ = false;
    const Rect panel(win.width / 2 - 300 * s, win.height / 2 - 260 * s, 600 * s, 520 * s);
    box(overlayLayer_, panel, kPanel, true);
    text(overlayLayer_, "For grown-ups", 34.f * s, Vec2(panel.getMidX(), panel.getMaxY() - 50 * s), kInk3);
    text(overlayLayer_, "This opens a page outside the game.", 20.f * s, Vec2(panel.getMidX(), panel.getMaxY() - 100 * s),
         kInk3);
    text(overlayLayer_, "Hold the button for 2 seconds ...", 20.f * s, Vec2(panel.getMidX(), panel.getMaxY() - 150 * s),
         kInk3);
    button(overlayLayer_, "hold", "Hold", Rect(panel.getMidX() - 110 * s, panel.getMaxY() - 250 * s, 220 * s, 70 * s),
           kAccent);
    progressBar(Rect(panel.getMidX() - 110 * s, panel.getMaxY() - 272 * s, 220 * s, 10 * s));
    // Adds the question and answers to the open overlay. A wrong answer calls it again, replacing
    // just those and leaving the hold button and its bar in place.
    newGateQuestion();
    button(overlayLayer_, "close", "Cancel", Rect(panel.getMidX() - 90 * s, panel.origin.y + 20 * s, 180 * s, 56 * s),
           kPanel);
}

void DesktopHost::newGateQuestion() {
    // Two-digit numbers: a sum that small children cannot yet work out.
    auto next = [this](int lo, int hi) {
        // A linear congruential step with the low byte of the time mixed in, so that runs differ.
        // The result is taken from bit 16 up, since the low bits of such a generator repeat
        // quickly. This only varies a sum for children and is no source of secrets.
        gateSeed_ = gateSeed_ * 1103515245u + 12345u + unsigned(std::time(nullptr) & 0xFF);
        // Both ends are included: next(12, 49) picks one of 38 values, next(0, 2) one of three
        // places.
        return lo + int((gateSeed_ >> 16) % unsigned(hi - lo + 1));
    };
    gateA_ = next(12, 49);
    gateB_ = next(12, 49);
    const int sum = gateA_ + gateB_;
    const int right = next(0, 2);
    int answers[3];
    // The wrong answers: ten below, then twenty above.
    for (int i = 0, wrong = 0; i < 3; ++i) {
        if (i == right) {
            answers[i] = sum;
            continue;
        }
        ++wrong;
        // For 23 + 34 = 57 the wrong answers are 47 and 77. All three end in the same digit, so
        // adding the units alone does not give it away, and they always differ, so just one is
        // right. As the sum is 24 to 98, the answers stay between 14 and 118.
        answers[i] = sum + (wrong % 2 ? -10 : 10) * wrong;
    }
    // On the first call there is nothing to remove. After a wrong answer the old nodes must go, or
    // findButton() would keep finding the old captions by name.
    for (const char* name : {"question", "answer0", "answer1", "answer2"})
        if (engine::Node* old = overlayLayer_->getChildByName(name))
            old->removeFromParent();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float s = std::min(win.width / 768.f, win.height / 1024.f);
    // In a window 1024 high the answers span 372 to 436 and the question sits at 462, between the
    // cancel button, which ends at 328, and the hold bar at 500.
    const float y = win.height / 2 - 260 * s + 130 * s;  // above the cancel button
    engine::Label* q = text(overlayLayer_, "... or pick the answer: " + std::to_string(gateA_) + " + " +
                                               std::to_string(gateB_) + " = ?",
                            22.f * s, Vec2(win.width / 2, y + 80 * s), kInk3);
    q->setName("question");
    for (int i = 0; i < 3; ++i)
        button(overlayLayer_, "answer" + std::to_string(i), std::to_string(answers[i]),
               Rect(win.width / 2 - 255 * s + float(i) * 180 * s, y - 10 * s, 150 * s, 64 * s), kPanel);
}

void DesktopHost::passGate() {
    // Taken out first and run last: once the overlay is closed, the function may itself open one
    // or show a toast. gatePassed_ is set to null because a moved-from std::function need not be
    // empty.
    std::function<void()> then = std::move(gatePassed_);
    gatePassed_ = nullptr;
    holding_ = false;
    closeOverlay();
    engine::log("desktop host: a grown-up passed the parental gate");
    if (then)
        then();
}

// Clears the layer, ends any touch in the game, starts the overlay's clock and lays a backdrop
// over the whole window. Callers make sure beforehand that no other overlay is open. Returns the
// scale for a layout drawn at 768 by 1024: a window of 1080 by 1920 gives min(1.406, 1.875) =
// 1.406.
float DesktopHost::openOverlay(Overlay kind, const Color4B& backdrop) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    clearLayer(overlayLayer_);
    cancelGameTouch();
    overlay_ = kind;
    overlayStart_ = clock_;
    box(overlayLayer_, Rect(0, 0, win.width, win.height), backdrop, false);
    return std::min(win.width / 768.f, win.height / 1024.f);
}

void DesktopHost::closeOverlay() {
    clearLayer(overlayLayer_);
    overlay_ = Overlay::None;
}

// --- Banner ----------------------------------------------------------------------------------

float DesktopHost::pointsPerDp(float w, float h) {
    // For a window of 1080 by 1920 the two scale factors cancel and this is 2.625; for 768 by 1024
    // it is 2.625 / 1.40625, about 1.867.
    return 2.625f * std::min(w / 768.f, h / 1024.f) / (1080.f / 768.f);
}

float DesktopHost::getBannerHeightPoints() const {
    if (settings_.bannerHeight.empty()) {
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        return std::round(kBannerDp * pointsPerDp(win.width, win.height));
    }
    // A setting that is not a number, or is negative, counts as 0, and layoutBanner() then draws
    // nothing.
    return float(std::max(0, std::atoi(settings_.bannerHeight.c_str())));
}

bool DesktopHost::isBannerShown() const {
    // Wanted is the game's wish and loaded the ad's state; they change separately, and a banner
    // shows only when both hold.
    return bannerWanted_ && bannerLoaded_;
}

void DesktopHost::showBanner() {
    bannerWanted_ = true;
    // At most one load runs at a time. If the game hides the banner meanwhile, the load still
    // finishes and is reported, but layoutBanner() draws nothing. A banner already loaded shows at
    // once with no second BannerSuccess.
    if (!bannerLoaded_ && !bannerLoading_) {
        bannerLoading_ = true;
        after(kBannerLoadSeconds, [this] {
            bannerLoading_ = false;
            bannerLoaded_ = true;
            layoutBanner();
            HostBridge::deliver(HostCallback::BannerSuccess);
        });
    }
    layoutBanner();
}

void DesktopHost::hideBanner() {
    // The loaded ad is kept, so the next showBanner() brings it back without a wait.
    bannerWanted_ = false;
    layoutBanner();
}

void DesktopHost::closeBanner() {
    bannerWanted_ = false;
    bannerLoaded_ = false;  // the next showBanner loads a new one
    layoutBanner();
    HostBridge::deliver(HostCallback::BannerClose);
}

// Rebuilds the banner from nothing on each change, so it can be called at any time and in any
// state.
void DesktopHost::layoutBanner() {
    clearLayer(bannerLayer_);
    if (!isBannerShown())
        return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float h = getBannerHeightPoints();
    if (h <= 0.f)
        return;
    box(bannerLayer_, Rect(0, 0, win.width, h), kBanner, false);
    box(bannerLayer_, Rect(0, h - 2.f, win.width, 2.f), kInk, false);
    text(bannerLayer_, "Banner advertisement", std::min(22.f, h * 0.45f), Vec2(win.width / 2, h / 2), kInk3);
    // The close box takes touches over 48 dp at the banner's right end; the box drawn is smaller.
    const float dp = pointsPerDp(win.width, win.height);
    const float hit = kCloseBoxDp * dp;
    // Two points stay free above and below the drawn box when the banner is low.
    const float drawn = std::min(26.f * dp, h - 4.f);
    engine::Node* close = engine::Node::create();
    close->setName("banner_close");
    close->setContentSize(engine::Size(hit, hit));
    close->setPosition(Vec2(win.width - hit, (h - hit) / 2));
    box(close, Rect((hit - drawn) / 2, (hit - drawn) / 2, drawn, drawn), kPanel, true);
    // Named like a button's label so that buttonCaption() finds it here too.
    text(close, "\u2715", std::max(12.f, drawn * 0.55f), Vec2(hit / 2, hit / 2), kInk3)->setName("caption");
    bannerLayer_->addChild(close, 2);
}

// --- Touches and keys -----------------------------------------------------------------------

bool DesktopHost::handleTouch(engine::TouchPhase phase, const Vec2& p) {
    // The first contact decides who owns the whole touch. If it lands on an overlay or the banner,
    // everything up to the lift is kept from the game; otherwise the later events go to the game,
    // even if an overlay opens in between.
    if (phase == engine::TouchPhase::Began) {
        touchTaken_ = false;
        pressed_.clear();
        const bool modal = overlay_ != Overlay::None;
        // The banner takes touches over its full width, not just on the close box. Above its
        // height they belong to the game, even where the close box's square reaches higher.
        const bool onBanner = !modal && isBannerShown() && p.y <= getBannerHeightPoints();
        if (!modal && !onBanner)
            return false;
        touchTaken_ = true;
        for (const char* name : {"close", "banner_close", "hold", "answer0", "answer1", "answer2"}) {
            engine::Node* b = findButton(name);
            if (!b)
                continue;
            // Tested in the button's own space, where its area starts at (0, 0).
            const Vec2 local = b->convertToNodeSpace(p);
            if (Rect(0, 0, b->getContentSize().width, b->getContentSize().height).containsPoint(local))
                pressed_ = name;
        }
        if (pressed_ == "hold") {  // the gate counts from the finger going down
            holding_ = true;
            holdStart_ = clock_;
        }
        return true;
    }
    if (!touchTaken_)
        return false;
    if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Cancelled) {
        touchTaken_ = false;
        if (holding_) {  // let go too soon: the bar empties again
            holding_ = false;
            setProgress(0.f);
        }
        // Only the name is kept between press and lift, and the button is looked up again, because
        // its node may have gone meanwhile. When a long hold passes the gate, for example, "hold"
        // is no longer found and the lift does nothing.
        const std::string pressed = pressed_;
        pressed_.clear();
        engine::Node* b = pressed.empty() ? nullptr : findButton(pressed);
        if (phase == engine::TouchPhase::Ended && b) {
            const Vec2 local = b->convertToNodeSpace(p);
            if (Rect(0, 0, b->getContentSize().width, b->getContentSize().height).containsPoint(local))
                activate(pressed);
        }
    }
    // Moves end up here and change nothing, so sliding off the hold button does not stop the hold.
    return true;
}

bool DesktopHost::handleKey(engine::KeyCode key, bool pressed) {
    // With no overlay, keys go to the game. With one open all of them are kept, and Back acts on
    // release, so the game sees neither half of the press.
    if (overlay_ == Overlay::None)
        return false;
    // Back closes an ad (early, if it is), a policy page or the gate; the splash cannot be skipped.
    if (key == engine::KeyCode::Back && !pressed && overlay_ != Overlay::Splash)
        activate("close");
    return true;
}

// Buttons are told apart by name, and "close" means something different for each overlay. "hold"
// has no branch: update() watches that one while the finger is down.
void DesktopHost::activate(const std::string& button) {
    if (button == "banner_close") {
        closeBanner();
    } else if (button == "close") {
        if (overlay_ == Overlay::Interstitial || overlay_ == Overlay::RewardVideo)
            closeAd();
        else if (overlay_ == Overlay::PrivacyPolicy || overlay_ == Overlay::ChildrenPolicy)
            closeOverlay();
        else if (overlay_ == Overlay::ParentalGate) {
            engine::log("desktop host: the parental gate was cancelled; nothing opens");
            // Dropping the function is what makes a cancel final, as nothing is left to run.
            gatePassed_ = nullptr;
            holding_ = false;
            closeOverlay();
        }
    } else if (overlay_ == Overlay::ParentalGate && button.rfind("answer", 0) == 0) {
        // The caption is compared with the sum, so the place of the right answer need not be
        // remembered.
        if (buttonCaption(button) == std::to_string(gateA_ + gateB_)) {
            passGate();
        } else {
            engine::log("desktop host: a wrong answer at the parental gate; a new question");
            newGateQuestion();
        }
    }
}

// --- Services ---------------------------------------------------------------------------------

void DesktopHost::onAllInit() {
    // Later calls do nothing, so the app list and the first loads are reported once per host.
    if (initialised_)
        return;
    initialised_ = true;
    // The ad SDKs start now: the first video and interstitial load, and the
    // installed apps are reported (never before the player has consented).
    after(0.5f, [this] { HostBridge::deliver(HostCallback::AppList, settings_.installedApps); });
    after(kVideoReloadSeconds, [] {
        HostBridge::deliver(HostCallback::RewardVideoSuccess);
        HostBridge::deliver(HostCallback::InterstitialSuccess);
    });
}

int DesktopHost::languageForLocale(const std::string& locale) {
    static constexpr std::pair<const char*, int> kLanguages[] = {
        {"zh", 1}, {"en", 2}, {"ar", 3}, {"pt", 4},  {"es", 5},  {"vi", 6},  {"id", 7},
        {"in", 7}, {"ru", 8}, {"fr", 9}, {"ko", 10}, {"ja", 11}, {"th", 12},
    };
    // Keeps the language part alone: "zh_CN.UTF-8" becomes "zh" and gives 1. With no separator the
    // whole string is used, so "C", an empty locale or a language not in the table ends at 2,
    // English.
    const std::string code = locale.substr(0, locale.find_first_of("_.@-"));
    for (const auto& l : kLanguages)
        if (code == l.first)
            return l.second;
    return 2;
}

// Chooses a free file name and makes its folder, but does not create the file. An empty string
// means there is nowhere to save. The folder comes from the settings, then XDG_PICTURES_DIR, then
// Pictures under HOME.
std::string DesktopHost::picturePath() {
    std::string dir = settings_.picturesDir;
    if (dir.empty())
        dir = envOr("XDG_PICTURES_DIR", "");
    if (dir.empty()) {
        const std::string home = envOr("HOME", "");
        if (home.empty()) {
            engine::log("desktop host: no Pictures folder (no HOME)");
            return std::string();
        }
        dir = home + "/Pictures";
    }
    std::error_code error;
    std::filesystem::create_directories(dir, error);  // nothing to do when it is there
    if (error) {
        engine::log("desktop host: cannot make the Pictures folder %s", dir.c_str());
        return std::string();
    }
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", std::localtime(&now));
    std::string path = dir + "/salon_" + stamp + ".png";
    // The stamp is exact to the second, so a second picture within it gets "_2" and a third "_3",
    // provided the earlier files are there. If the check itself fails, exists() gives false and
    // the loop ends.
    for (int n = 2; std::filesystem::exists(path, error); ++n) path = dir + "/salon_" + stamp + "_" + std::to_string(n) + ".png";
    // Remembered for the log line when the game later reports the picture as saved.
    lastPicture_ = path;
    return path;
}

// Matches on the name alone; the signature is not looked at. True means the method exists, not
// that it had an effect: an ad refused because an overlay is open still returns true.
bool DesktopHost::callVoid(const char* name, const char* signature) {
    const std::string n = name;
    if (n == hm::kShowSplash.name)
        showSplash();
    else if (n == hm::kShowBanner.name)
        showBanner();
    else if (n == hm::kHideBanner.name)
        hideBanner();
    else if (n == hm::kShowInterstitial.name)
        showAd(Overlay::Interstitial);
    else if (n == hm::kShowRewardVideo.name)
        showAd(Overlay::RewardVideo);
    else if (n == hm::kOnYinSiZhengCe.name)
        showPolicy(Overlay::PrivacyPolicy);
    else if (n == hm::kOnYinSiZhengCeErTong.name)
        showPolicy(Overlay::ChildrenPolicy);
    else if (n == hm::kOnAllInit.name)
        onAllInit();
    else if (n == hm::kOnExit.name) {
        engine::log("desktop host: the player leaves the game");
        quitRequested_ = true;
        // The flag is set in any case; the event is pushed only if the settings ask for it and
        // SDL's event system is running.
        if (settings_.pushQuitEvent && SDL_WasInit(SDL_INIT_EVENTS)) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    } else if (n == hm::kSavePrintScreen.name) {
        engine::log("desktop host: picture saved to %s", lastPicture_.empty() ? "(unknown)" : lastPicture_.c_str());
        toast("Saved");
    } else if (n == hm::kShowCommon.name) {
        toast("The host's page of our other apps would open here");
    } else if (n == hm::kOnCommon.name) {
        // passGate() closes the gate before it runs this, so the toast appears over the game.
        showGate([this] { toast("The store's rating page would open here"); });
    } else if (n == hm::kShowZfcmJiSuan.name) {
        toast("The host's play-time notice would open here");
    } else {
        engine::log("desktop host: no method %s", name);
        return false;
    }
    return true;
}

bool DesktopHost::callVoidWithString(const char* name, const char* signature, const std::string& argument) {
    if (std::string(name) != hm::kOnApp.name) {
        engine::log("desktop host: no method %s", name);
        return false;
    }
    // Only logged: the link is never handed to a shell, a browser or any other program.
    engine::log("desktop host: the store page of app %s is asked for; the parental gate first", argument.c_str());
    // The argument is captured by value, since the gate is passed long after this call has
    // returned.
    showGate([this, argument] {
        engine::log("desktop host: the store page of app %s would open here", argument.c_str());
        toast("The store page of the app would open here");
    });
    return true;
}

// Numbers go back as text. No value means an unknown method, which differs from an empty string,
// the answer of picturePath() when it finds no folder.
std::optional<std::string> DesktopHost::callString(const char* name, const char* signature) {
    const std::string n = name;
    // A configured height goes to the game exactly as written, even if it is no number, while the
    // banner itself is drawn with the value getBannerHeightPoints() reads from it.
    if (n == hm::kGetBannerHeight.name)
        return settings_.bannerHeight.empty() ? std::to_string(int(getBannerHeightPoints())) : settings_.bannerHeight;
    if (n == hm::kGetLanguage.name) {
        if (settings_.language)
            return std::to_string(*settings_.language);
        // Looked up in the usual POSIX order: LC_ALL overrides LC_MESSAGES, which overrides LANG.
        // Empty ones are passed over.
        const std::string locale = envOr("LC_ALL", envOr("LC_MESSAGES", envOr("LANG", "")));
        return std::to_string(languageForLocale(locale));
    }
    if (n == hm::kGetSDPictures.name)
        return picturePath();
    engine::log("desktop host: no method %s", name);
    return std::nullopt;
}
