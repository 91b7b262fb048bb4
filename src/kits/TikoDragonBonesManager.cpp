// Skeletal-animation views placed on the window; see TikoDragonBonesManager.h.
#include "kits/TikoDragonBonesManager.h"

#include "core/TikoScreenManager.h"
#include "engine/Director.h"
#include "kits/DragonBonesView.h"

using namespace engine;

// Creates a view, has it load and start its animation, then scales it before placing it, because
// the bottom and top places are worked out from the view's final y scale.
DragonBonesView* TikoDragonBonesManager::getActionNodeFromDragonBones(std::string skeFile, std::string texFile,
                                                                     ALIGNTYPE align, SCALETYPE scale,
                                                                     int playTimes) {
    DragonBonesView* view = DragonBonesView::create();
    if (!view) return nullptr;
    view->addDragonBonesAnimate(std::move(skeFile), std::move(texFile), playTimes);

    TikoReaderManager::applyScale(view, scale, 768.f, 1024.f);

    const Size win = Director::getInstance()->getVisibleSize();
    // Half the 1024 design height in window units: at a y scale of 0.5 it is 256, so
    // ALIGN_CENTER_TOP in a window 1000 high gives y = 744.
    const float half = 512.f * view->getScaleY();  // the design's centre line
    view->setPosition(0.f, 0.f);
    switch (align) {
        case ALIGN_CENTER_BOTTOM: view->setPosition(win.width / 2.f, half); break;
        case ALIGN_CENTER_TOP:    view->setPosition(win.width / 2.f, win.height - half); break;
        case ALIGN_CENTER:        view->setPosition(win.width / 2.f, win.height / 2.f); break;
        default:                  break;
    }
    return view;
}
