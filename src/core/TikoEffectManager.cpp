// Canned effects; see TikoEffectManager.h.
#include "core/TikoEffectManager.h"

#include <cstdlib>  // rand: the confetti file is drawn with the game's seeded rand()
#include <string>

#include "core/TikoEffectLayer.h"
#include "core/TikoSoundManager.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/TestResets.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {
// Runs short action sequences on a node the caller supplies, and starts confetti together with its
// sound. Both squashes share one three-step scale sequence: one is told its end scale, the other
// reads it from the node and tags the action so that it can be found while running. A null node is
// ignored.
constexpr int kSquashTag = 1210;

Action* squashTo(float sx, float sy) {
    return Sequence::create(ScaleTo::create(0.1f, sx * 1.1f, sy * 0.7f), ScaleTo::create(0.1f, sx * 0.9f, sy * 1.1f),
                            ScaleTo::create(0.1f, sx, sy));
}
}  // namespace

TikoEffectManager* TikoEffectManager::instance_ = nullptr;

TikoEffectManager* TikoEffectManager::getInstance() {
    if (!instance_) instance_ = new TikoEffectManager();
    return instance_;
}

#ifdef SALON_TESTING
void TikoEffectManager::resetInstance() {
    delete instance_;
    instance_ = nullptr;
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &TikoEffectManager::resetInstance);
}
#endif

void TikoEffectManager::playToFlatToInit(Node* node, float sx, float sy) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(squashTo(sx, sy));
}

void TikoEffectManager::playSquash(Node* node) {
    // A second start in mid-squash would read a distorted scale, say 1.1 by 0.7, and settle there
    // for good.
    if (!node || node->getActionByTag(kSquashTag)) return;
    Action* squash = squashTo(node->getScaleX(), node->getScaleY());
    squash->setTag(kSquashTag);
    node->runAction(squash);
}

void TikoEffectManager::playBySmallToBig(Node* node) {
    if (!node) return;
    // Read before the node is zeroed, because this value is the scale it grows back to.
    const float scale = node->getScaleX();
    node->setScale(0.f);
    node->runAction(EaseBackOut::create(ScaleTo::create(0.5f, scale)));
}

void TikoEffectManager::addDressUpPar(Node* node) {
    if (!node) return;
    // The remainder is 0 to 2, so adding 1 picks file 1, 2 or 3.
    const std::string file = "sanhua" + std::to_string(std::rand() % 3 + 1) + ".plist";
    TikoEffectLayer::getInstance()->addParticle(file.c_str(), node);
    TikoSoundManager::getInstance()->onPlayEffect("dress.mp3");
}
