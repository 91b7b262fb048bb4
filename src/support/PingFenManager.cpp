// The rating prompt's timing; see PingFenManager.h.
#include "support/PingFenManager.h"

#include "core/TikoUiLayer.h"
#include "engine/base/TestResets.h"
#include "state/TikoLocalManager.h"
#include "support/PingFenView.h"

// Counts calls in memory and, on every third one, puts the rating pop-up on the UI layer unless
// the stored flag says the player has rated.
PingFenManager* PingFenManager::instance_ = nullptr;

PingFenManager* PingFenManager::getInstance() {
    if (!instance_) instance_ = new PingFenManager();
    return instance_;
}

#ifdef SALON_TESTING
void PingFenManager::resetInstance() {
    delete instance_;
    instance_ = nullptr;
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &PingFenManager::resetInstance);
}
#endif

bool PingFenManager::check_add_pingfen() {
    const int calls = count_;
    count_ = calls + 1;
    // Here calls is the count before this one: 0 and 1 stop, 2 goes on.
    if (calls <= 1) return false;
    // Reset before the checks below, so a third call that shows nothing still starts a new round
    // of three.
    count_ = 0;
    if (TikoLocalManager::getInstance()->getHasPingFen()) return false;
    PingFenView* view = PingFenView::create();
    if (!view) return false;
    TikoUiLayer::getInstance()->addChild(view);
    return true;
}
