// The host services of the desktop build, simulated where the player can see
// them: splash, banner, interstitial and rewarded-video overlays, the policy
// pages, pictures in the user's Pictures folder, the language from the locale
// (or a setting) and the installed apps from a setting. Before a store page
// or the rating page opens (onApp, onCommon) a grown-up must pass the
// parental gate: hold a button for 2 s, or pick the sum of two numbers.
// The window stands for a phone whose dp is 2.625 points at 1080 x 2400
// (scaled with the window as the game's pictures are): the banner is 50 dp
// high and its close box takes touches over 48 dp. The overlays are a
// node tree of the host's own, drawn after the game's scene and never part of
// it, so the game cannot find, hide or capture them. The host is also the director's frame
// renderer (scene, then overlays, then present) and its clock runs on the
// frames it draws. Its callbacks go through HostBridge::deliver like any host's.
//
// Wiring in the launcher (CMake: include(DesktopHost.cmake), link salon_desktop_host):
//   DesktopHost host(renderer.get(), settings);     // settings from --installed, --pictures, --language
//   HostBridge::getInstance()->setHost(&host);
//   director->setRenderer(&host);                   // in place of the Renderer itself
//   touches:  if (!host.handleTouch(phase, p)) director->handleTouch(phase, p);
//   back key: if (!host.handleKey(KeyCode::Back, down)) director->handleKey(KeyCode::Back, down);
//   onExit pushes SDL_QUIT (isQuitRequested() says so too); shots: host.saveFrame(path).
//   Before the host goes: director->setRenderer(nullptr), HostBridge::getInstance()->setHost(nullptr).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/HostInterface.h"
#include "engine/Director.h"
#include "engine/base/Types.h"
#include "engine/events/Event.h"
#include "engine/render/Image.h"

namespace engine {
class Label;
class Node;
class Renderer;
class Sprite;
class Texture2D;
}  // namespace engine

class DesktopHost : public HostInterface, public engine::FrameRenderer {
public:
    struct Settings {
        std::string bannerHeight;         // points, also what getBannerHeight answers; "": 50 dp of the window
        std::string installedApps;        // --installed LIST, reported once the game has initialised
        std::string picturesDir;          // "" : $XDG_PICTURES_DIR, else ~/Pictures
        std::string policyDir;            // "" : policy/ through the search paths, else the source tree's assets/policy
        std::optional<int> language;      // what getLanguage answers (--language); unset: from the locale
        bool pushQuitEvent = true;        // onExit posts SDL_QUIT, which ends the launcher's loop
        bool rewardNeverReports = false;  // --reward-never-reports: a closed video tells the game nothing
    };

    // The overlay on top, if any; the banner is not one (it never blocks the game).
    enum class Overlay { None, Splash, Interstitial, RewardVideo, PrivacyPolicy, ChildrenPolicy, ParentalGate };

    static constexpr float kSplashSeconds = 1.5f;
    static constexpr float kAdSeconds = 3.f;          // the countdown of both full-screen ads
    static constexpr float kBannerLoadSeconds = 0.5f;
    static constexpr float kVideoReloadSeconds = 1.f;  // a video reports loaded again this long after one closes
    static constexpr float kGateHoldSeconds = 2.f;     // the gate's hold button
    static constexpr float kBannerDp = 50.f;
    static constexpr float kCloseBoxDp = 48.f;

    // Window points per dp for a window of w x h points.
    static float pointsPerDp(float w, float h);

    // renderer may be null (tests): the clock still runs, nothing is drawn.
    DesktopHost(engine::Renderer* renderer, Settings settings);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // --- Launcher hooks ------------------------------------------------------------
    // Offer every touch here first; true means the host's overlay took it and
    // the director must not see it. A touch belongs to whoever took its Began.
    bool handleTouch(engine::TouchPhase phase, const engine::Vec2& windowPoint);
    // Offer the back key here first; true: it closed (or was eaten by) an overlay.
    bool handleKey(engine::KeyCode key, bool pressed);
    bool isQuitRequested() const { return quitRequested_; }
    // The frame as the player sees it, overlays included; false without a renderer.
    bool saveFrame(const std::string& path);

    // FrameRenderer: steps the host clock, draws the scene, the overlays, presents.
    void renderFrame(engine::Scene* scene) override;
    // Advances the host's clock (renderFrame does this with the director's dt).
    void update(float dt);

    // --- What is showing (tests, logs) ---------------------------------------------
    Overlay getOverlay() const { return overlay_; }
    bool isBannerShown() const;
    float getBannerHeightPoints() const;
    engine::Node* getOverlayRoot() const { return root_; }
    // Where the named button of the current overlay (or, with none open, the banner) is, in window points.
    std::optional<engine::Vec2> buttonCenter(const std::string& name) const;
    const std::string& getLastPicturePath() const { return lastPicture_; }
    const std::string& getToast() const { return toastText_; }
    // The parental gate's sum (its answer buttons are "answer0" .. "answer2"); 0 when it is not open.
    int getGateSum() const { return overlay_ == Overlay::ParentalGate ? gateA_ + gateB_ : 0; }
    // The caption of a button of the current overlay; "" when there is none.
    std::string buttonCaption(const std::string& name) const;

    // --- HostInterface ---------------------------------------------------------------
    bool callVoid(const char* name, const char* signature) override;
    bool callVoidWithString(const char* name, const char* signature, const std::string& argument) override;
    std::optional<std::string> callString(const char* name, const char* signature) override;

    // The game's language number for a locale name such as "fr_FR.UTF-8" (2, English, when unknown).
    static int languageForLocale(const std::string& locale);

private:
    struct Timer {
        double at = 0.0;
        std::function<void()> run;
    };
    void after(float seconds, std::function<void()> run);
    void drawOverlays();

    void showSplash();
    void showAd(Overlay kind);
    void closeAd();
    void showPolicy(Overlay kind);
    // Opens the parental gate; then runs once a grown-up has passed it. While
    // another overlay shows the request is dropped (logged): nothing opens.
    void showGate(std::function<void()> then);
    void newGateQuestion();
    void passGate();
    // Clears the overlay layer, takes the game's touch, covers the window
    // with backdrop and becomes kind; answers the scale from the design size.
    float openOverlay(Overlay kind, const engine::Color4B& backdrop);
    void closeOverlay();
    void showBanner();
    void hideBanner();
    void closeBanner();
    void onAllInit();
    void toast(const std::string& text);
    void cancelGameTouch();
    void activate(const std::string& button);
    std::string picturePath();
    std::string policyText(const std::string& file) const;

    // Overlay building.
    engine::Node* clearLayer(engine::Node* layer);
    engine::Sprite* box(engine::Node* parent, const engine::Rect& rect, const engine::Color4B& color, bool rounded);
    engine::Label* text(engine::Node* parent, const std::string& s, float size, const engine::Vec2& at,
                        const engine::Color3B& color);
    engine::Node* button(engine::Node* parent, const std::string& name, const std::string& caption,
                         const engine::Rect& rect, const engine::Color4B& color);
    engine::Node* findButton(const std::string& name) const;
    // The splash's and the ads' bar over its track in rect, empty; setProgress fills it (0..1).
    void progressBar(const engine::Rect& rect);
    void setProgress(float fraction);
    void layoutBanner();
    void refreshAd();

    engine::Renderer* renderer_ = nullptr;
    Settings settings_;
    engine::Node* root_ = nullptr;       // retained; the host's own tree, never on stage
    engine::Node* bannerLayer_ = nullptr;
    engine::Node* overlayLayer_ = nullptr;
    engine::Node* toastLayer_ = nullptr;
    engine::Texture2D* white_ = nullptr;    // retained
    engine::Label* countdown_ = nullptr;    // of the ad overlay; owned by the tree
    engine::Sprite* progress_ = nullptr;
    engine::Label* closeCaption_ = nullptr;
    float adScale_ = 1.f;  // the ad overlay's scale from the design size
    float progressFullScale_ = 1.f;  // progress_'s x scale when full

    double clock_ = 0.0;
    double lastDirectorTime_ = -1.0;
    std::vector<Timer> timers_;

    Overlay overlay_ = Overlay::None;
    double overlayStart_ = 0.0;
    bool bannerWanted_ = false;
    bool bannerLoaded_ = false;
    bool bannerLoading_ = false;
    bool initialised_ = false;
    bool quitRequested_ = false;

    bool touchTaken_ = false;   // the held touch began on an overlay
    std::string pressed_;       // the button the held touch began on
    std::string lastPicture_;
    std::string toastText_;
    double toastUntil_ = 0.0;

    std::function<void()> gatePassed_;  // what the open gate lets through
    int gateA_ = 0, gateB_ = 0;
    bool holding_ = false;              // the gate's hold button is held
    double holdStart_ = 0.0;
    unsigned gateSeed_ = 0;             // the gate's own numbers, never the game's rand()
};
