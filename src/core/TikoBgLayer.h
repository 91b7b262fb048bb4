// The bottom layer of the running scene; it answers the back key. The back
// key never moves between pages: it closes an unlock's waiting overlay, the
// promotion app view, or opens the one exit dialog, and does nothing while
// consent is not yet given.
//
// Design note: the keyboard listener is made on entering the stage and
// removed on leaving, so the layer never holds two.
#pragma once

#include <functional>

#include "core/LayerInstance.h"
#include "engine/base/Ref.h"
#include "engine/events/ListenerSlot.h"
#include "engine/scene/Layer.h"

class TikoBgLayer : public engine::Layer {
public:
    static TikoBgLayer* getInstance();  // created on first use; the singleton keeps one reference
#ifdef SALON_TESTING
    static void resetInstance();
#endif

    void onBackKey();  // what letting go of the back key does

#ifdef SALON_TESTING
    // Tests stand in an exit dialog until the promotion views exist; empty restores the real one.
    static void setTestExitViewBuilder(std::function<engine::Node*()> builder);
#endif

protected:
    TikoBgLayer() = default;
    ~TikoBgLayer() override = default;  // the listener slot removes the listener
    void onEnter() override;
    void onExit() override;

private:
    // The promotion views plug in here: closes the node when it is an app view
    // (true), false otherwise; makes the exit dialog (TuiChuView). They stand
    // above the framework, so the game defines both, in app/TikoPromoPlugs.cpp.
    static bool closePromotionAppView(engine::Node* view);
    static engine::Node* makeExitDialog();
    static engine::Node* createExitView();  // a test's stand-in, else makeExitDialog()
    // Closes the unlock's waiting overlay as a video closed early (true), or
    // does nothing (false). The locks stand above the framework: defined in
    // app/TikoLockPlugs.cpp.
    static bool giveUpWaitingUnlock();

    engine::ListenerSlot keyListener_;
    static LayerInstance<TikoBgLayer> instance_;
};
