// The home page's more-games button: a candy frame whose round window shows
// a new picture every 0.75 s, with a spark running round its border and
// three app bubbles that pop out of it. Tapping it opens the app page.
//
// Design note: the picture counter is one for the whole process, so every
// more-games button shows the same picture; it moves on once per 0.75 s,
// at the first tick of any button in that period (two buttons ticking do not
// make it skip pictures).
#pragma once

#include <string>
#include <vector>

#include "core/TikoBaseView.h"

namespace engine {
class Texture2D;
}

class MoreGamesView : public TikoBaseView {
public:
    static constexpr float kPictureStep = 0.75f;
    static constexpr int kPictures = 7;
    static constexpr float kBubblesAfter = 1.f;

    static MoreGamesView* create();

    void onRun() override;
    void addAction();  // picture cycle, spark, and (home page only) the bubbles

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    static int getPictureCounter();
    // What the home page's button loads while the page is built, for the loading cover to decode first.
    static std::vector<std::string> pageLayouts();
    static std::vector<std::string> pagePictures();
#ifdef SALON_TESTING
    static void resetPictureCounter();  // back to picture 1
#endif

protected:
    MoreGamesView() = default;
    ~MoreGamesView() override;
    // The button layer's variant has no bubbles.
    virtual bool hasBubbles() const { return true; }
    engine::Node* button() const;  // the UI node's "moregames"

private:
    // The seven pictures, held from the first build on: the cycle never
    // decodes, and a page change's purge of the texture cache leaves them be.
    std::vector<engine::Texture2D*> pictures_;  // retained
};
