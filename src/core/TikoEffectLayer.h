// The top layer: particles, the twinkling screen stars, the dragged copy of a
// tool and the loading cover. Every scene change clears it.
//
// Design note: its touch listener sits at the fixed priority -3 and claims a
// touch only while a dragged copy ("drop_view") is on it, so a second finger
// reaches no page during a drag; pop-ups at -4 are still served first.
#pragma once

#include "core/LayerInstance.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/events/ListenerSlot.h"
#include "engine/scene/Layer.h"

class TikoEffectLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -3;

    static TikoEffectLayer* getInstance();  // created on first use; the singleton keeps one reference
#ifdef SALON_TESTING
    static void resetInstance();
#endif

    // A particle system from file at a point of this layer (window points),
    // scaled by the 768 x 1024 fit scale. It stays until the next scene change.
    void addParticle(const char* file, const engine::Vec2& position);
    // The same, where node is (its position through its parent, in window points).
    void addParticle(const char* file, engine::Node* node);
    // About ten stars a second at random places until the layer is cleared.
    void addScreenStar();

protected:
    TikoEffectLayer() = default;
    ~TikoEffectLayer() override = default;  // the listener slot removes the listener
    void onEnter() override;
    void onExit() override;

private:
    engine::ListenerSlot listener_;
    static LayerInstance<TikoEffectLayer> instance_;
};
