// Layout loading, scaling and alignment; see TikoReaderManager.h.
#include "core/TikoReaderManager.h"

#include "core/TikoScreenManager.h"
#include "engine/Director.h"
#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/formats/LayoutReader.h"
#include "engine/formats/LayoutTimeline.h"
#include "engine/scene/Node.h"

using namespace engine;

// Turns a layout file into a node scaled and placed for the window. The loaders read the file,
// scale the root and then align it, in that order, because alignment works from the scales the
// root has by then. Both steps use the design size passed in and ignore a null node. The timeline
// loader goes on to start the layout's own animation on the same root.
void TikoReaderManager::applyScale(Node* node, SCALETYPE scale, float w, float h) {
    if (!node) return;
    const TikoScreenManager* screen = TikoScreenManager::getInstance();
    switch (scale) {
        case SCALE_BIG:
            node->setScale(screen->getScreenBigScale(w, h));
            break;
        case SCALE_SMALL:
            node->setScale(screen->getScreenSmallScale(w, h));
            break;
        case SCALE_FULL:
            node->setScale(screen->getScreenFullScaleX(w), screen->getScreenFullScaleY(h));
            break;
        case SCALE_FULL_X:
            node->setScale(screen->getScreenFullScaleX(w));
            break;
        case SCALE_FULL_Y:
            node->setScale(screen->getScreenFullScaleY(h));
            break;
        default:
            break;  // the layout keeps its own scale
    }
}

void TikoReaderManager::applyAlign(Node* node, ALIGNTYPE align, float w, float h) {
    if (!node) return;
    const Size win = Director::getInstance()->getVisibleSize();
    node->setPosition(0.f, 0.f);
    // The scale is asked of the node, not worked out from a rule, so a layout that kept its own
    // scale is placed correctly too.
    const float cw = node->getScaleX() * w;  // the canvas once scaled
    const float ch = node->getScaleY() * h;
    // A canvas larger than the window gives negative offsets: 768 wide at scale 2.5 is 1920, so in
    // a window 1536 wide midX is -192 and right is -384, and the overhang falls outside.
    const float left = 0.f, midX = (win.width - cw) / 2.f, right = win.width - cw;
    const float bottom = 0.f, midY = (win.height - ch) / 2.f, top = win.height - ch;
    switch (align) {
        case ALIGN_CENTER:        node->setPosition(midX, midY); break;
        case ALIGN_LEFT_BOTTOM:   node->setPosition(left, bottom); break;
        case ALIGN_LEFT_TOP:      node->setPosition(left, top); break;
        case ALIGN_LEFT_CENTER:   node->setPosition(left, midY); break;
        case ALIGN_CENTER_TOP:    node->setPosition(midX, top); break;
        case ALIGN_RIGHT_BOTTOM:  node->setPosition(right, bottom); break;
        case ALIGN_RIGHT_TOP:     node->setPosition(right, top); break;
        case ALIGN_RIGHT_CENTER:  node->setPosition(right, midY); break;
        case ALIGN_CENTER_BOTTOM: node->setPosition(midX, bottom); break;
        default:                  break;  // ALIGN_NONE and anything unknown stay at (0, 0)
    }
}

Node* TikoReaderManager::getNodeFromStudio(std::string file, ALIGNTYPE align, SCALETYPE scale, float w, float h) {
    Node* root = LayoutReader::createNode(file);  // never null: a broken file gives an empty node
    applyScale(root, scale, w, h);
    applyAlign(root, align, w, h);
    return root;
}

Node* TikoReaderManager::getNodeFromStudio680_1024(std::string file, ALIGNTYPE align, SCALETYPE scale) {
    return getNodeFromStudio(std::move(file), align, scale, 680.f, 1024.f);
}

Node* TikoReaderManager::getActionNodeFromStudio(std::string file, ALIGNTYPE align, SCALETYPE scale, bool loop) {
    LayoutTimeline* timeline = nullptr;
    Node* root = LayoutReader::createNode(file, &timeline);
    applyScale(root, scale, 768.f, 1024.f);
    applyAlign(root, align, 768.f, 1024.f);
    if (!root) return nullptr;
    // A failed load still hands back its empty node, already scaled and placed, so callers can add
    // it like any other.
    if (!LayoutReader::isLoaded(root)) return root;  // the reader said why; no timeline to speak of
    Action* action = LayoutReader::createTimelineAction(timeline, loop);
    // A layout without a timeline is logged but still usable: the caller gets the node, standing
    // still.
    if (!action) {
        log("TikoReaderManager: %s has no timeline to play", file.c_str());
        return root;
    }
    // Set before the action runs, so that it can be found or stopped on the root by tag later.
    action->setTag(kTimelineTag);
    root->runAction(action);
    return root;
}
