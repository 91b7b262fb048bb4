/*
 * Sizes layers and scenes to the window, reading it only at init.
 */
#include "engine/scene/Layer.h"

#include "engine/Director.h"

namespace engine {

Layer* Layer::create() { return finishCreate(new Layer()); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    // Scale and rotation pivot on the middle, while position still names the unscaled lower-left
    // corner.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Scene* Scene::create() { return finishCreate(new Scene()); }

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
