// The test-only reset of every singleton; see TestReset.h.
#include "app/TestReset.h"

#ifdef SALON_TESTING

#include "bridge/HostBridge.h"
#include "core/LanguageManager.h"
#include "core/MapManager.h"
#include "core/TikoBgLayer.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoEffectManager.h"
#include "core/TikoMainLayer.h"
#include "core/TikoPageFactory.h"
#include "core/TikoSDKManager.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "core/TikoUiLayer.h"
#include "engine/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "locks/TikoLockManager.h"
#include "promo/AppManager.h"
#include "promo/MoreGamesView.h"
#include "stages/salon/MakeHairManager.h"
#include "state/TikoData.h"
#include "state/TikoLocalManager.h"
#include "support/PingFenManager.h"

void resetAllForTests() {
    engine::Director::getInstance()->reset();

    // Layers: out of any scene, reference dropped.
    TikoBgLayer::resetInstance();
    TikoMainLayer::resetInstance();
    TikoButtonLayer::resetInstance();
    TikoUiLayer::resetInstance();
    TikoEffectLayer::resetInstance();

    // Managers and state.
    TikoScreenManager::resetInstance();
    TikoSoundManager::resetInstance();
    TikoEffectManager::resetInstance();
    TikoLocalManager::resetInstance();
    TikoData::resetInstance();
    LanguageManager::resetInstance();
    MapManager::resetInstance();
    PingFenManager::resetInstance();
    MakeHairManager::resetInstance();
    TikoLockManager::resetInstance();
    TikoPageFactory::resetForTests();
    TikoSDKManager::resetForTests();
    HostBridge::getInstance()->reset();
    AppManager::resetInstance();
    MoreGamesView::resetPictureCounter();

    engine::AutoreleasePool::getInstance().drain();
}

#endif
