// The layer that holds the current page. Banner operations move it up by the
// banner height while a banner shows, so the whole page sits above the ad.
// The page's background (its UI background node) stays where it was, so it
// still covers the whole window, the band between page and banner included.
//
// Design note: the current page is a weak link, so after a scene change has
// removed the page it reads null instead of pointing at a dead node.
#pragma once

#include "core/LayerInstance.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class TikoMainLayer : public engine::Layer {
public:
    static TikoMainLayer* getInstance();  // created on first use; the singleton keeps one reference
#ifdef SALON_TESTING
    static void resetInstance();  // takes it out of its scene and drops the reference
#endif

    // Adds the page and remembers it; null is ignored. A page added while the
    // layer is lifted has its background kept down at once.
    void addUINode(engine::Node* page);
    // Moves the layer to height y, the current page's background staying put.
    void liftPage(float y);
    virtual engine::Node* getUINode() const { return uiNode_.get(); }  // null once that page is gone
    virtual void setUINode(engine::Node* page) { uiNode_ = page; }

protected:
    TikoMainLayer() = default;

private:
    engine::WeakPtr<engine::Node> uiNode_;
    static LayerInstance<TikoMainLayer> instance_;
};
