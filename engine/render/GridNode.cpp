/*
 * Draws a subtree either plainly or as a grid of tiles that shrink away. TileFadeOut passes its
 * progress to setTileFadeProgress, which also switches the grid on; from then on visit draws the
 * subtree into an offscreen texture and emits that texture as one quad per tile. The texture is
 * made on demand at the window's pixel size. Two flags link the steps: pictureDue_ asks for a
 * drawing ahead of the effect, and pictureDrawn_ lets a still node reuse it. At progress 1 nothing
 * is drawn until the grid is switched off or the progress goes back.
 */
#include "engine/render/GridNode.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Texture2D.h"

namespace engine {
namespace {
// Each tile takes this share of the whole duration to shrink away; the
// rest staggers the tiles along the diagonal.
constexpr float kTileShare = 0.3f;
}  // namespace

GridNode* GridNode::create() { return finishCreate(new GridNode()); }

bool GridNode::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

GridNode::~GridNode() {
    if (target_) target_->release();
}

void GridNode::setGridSize(int columns, int rows) {
    // A refused grid leaves the old one in place; visit divides the box by both counts, so neither
    // may reach zero.
    if (columns < 1 || rows < 1) {
        log("GridNode: bad grid %dx%d for '%s'", columns, rows, getName().c_str());
        return;
    }
    cols_ = columns;
    rows_ = rows;
}

void GridNode::fadeOutTiles(float duration) {
    if (TileFadeOut* fade = TileFadeOut::create(duration)) runAction(fade);
}

// Nothing here switches the grid off again: after a finished fade the node stays unseen until
// setGridActive(false).
void GridNode::setTileFadeProgress(float progress) {
    progress_ = std::clamp(progress, 0.f, 1.f);
    active_ = true;
}

void GridNode::prepareTiles() {
    Renderer* renderer = Renderer::getCurrent();
    if (!renderer) return;  // nothing draws, so nothing is slow
    if (!makeTarget(*renderer)) return;
    renderer->clearTarget(target_, Color4B(0, 0, 0, 0));
    // The clear above wiped whatever the texture held, so a still node has to be drawn again.
    pictureDrawn_ = false;
    pictureDue_ = holdsStill_;
}

void GridNode::setHoldsStill(bool still) {
    holdsStill_ = still;
    if (!still) pictureDue_ = false;
}

bool GridNode::drawPicture(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity,
                           const Color3B& parentColor) {
    // Cleared before anything can fail, so one request gives one attempt, and pictureDrawn_ turns
    // true only after a complete drawing.
    pictureDue_ = false;
    pictureDrawn_ = false;
    if (!makeTarget(renderer)) return false;
    if (!renderer.beginTarget(target_, true, renderer.getPixelsPerPoint())) return false;
    // The qualified call skips GridNode::visit, which would otherwise come back here without end.
    Node::visit(renderer, parentWorld, parentOpacity, parentColor);
    renderer.endTarget();
    pictureDrawn_ = true;
    return true;
}

bool GridNode::makeTarget(const Renderer& renderer) {
    const Size win = Director::getInstance()->getWinSize();
    const float ppp = renderer.getPixelsPerPoint();
    const int tw = std::max(1, int(win.width * ppp)), th = std::max(1, int(win.height * ppp));
    // A window of 1280 x 720 points at 2 pixels per point needs a 2560 x 1440 texture; one of
    // another size is given up and remade.
    if (target_ && (target_->getPixelsWide() != tw || target_->getPixelsHigh() != th)) {
        target_->release();
        target_ = nullptr;
    }
    if (target_) return true;
    pictureDrawn_ = false;
    target_ = Texture2D::createRenderTarget(tw, th);
    if (!target_) return false;
    target_->retain();
    return true;
}

// On the 8 x 8 grid steps is 14. The top-right tile starts at 0 and is gone at progress 0.3; the
// bottom-left one starts at 0.7 and is gone at 1. The top-left tile has k = 7 and starts at 0.35,
// so at progress 0.5 its scale is 0.5.
float GridNode::getTileScale(int column, int row) const {
    if (!active_) return 1.f;
    // Steps from the top-right tile (0) to the bottom-left one (steps).
    const int steps = (cols_ - 1) + (rows_ - 1);
    const int k = (cols_ - 1 - column) + (rows_ - 1 - row);
    // A 1 x 1 grid has no steps to divide by; its only tile starts at once.
    const float start = steps > 0 ? float(k) / float(steps) * (1.f - kTileShare) : 0.f;
    const float local = std::clamp((progress_ - start) / kTileShare, 0.f, 1.f);
    return 1.f - local;
}

void GridNode::visit(RenderQueue& queue, const AffineTransform& parentWorld, uint8_t parentOpacity,
                     const Color3B& parentColor) {
    if (!isVisible()) return;
    auto* renderer = dynamic_cast<Renderer*>(&queue);
    if (!active_ || !renderer) {
        Node::visit(queue, parentWorld, parentOpacity, parentColor);
        // The screen already has its plain drawing; this second one goes only into the texture,
        // ready for the effect.
        if (pictureDue_ && renderer) drawPicture(*renderer, parentWorld, parentOpacity, parentColor);
        return;
    }
    if (progress_ >= 1.f) return;  // every tile is gone
    if (!(holdsStill_ && pictureDrawn_) && !drawPicture(*renderer, parentWorld, parentOpacity, parentColor)) return;

    // Then the picture as tiles over this node's box.
    const Size win = Director::getInstance()->getWinSize();
    const AffineTransform world = parentWorld * getNodeToParentTransform();
    const Size box = getContentSize();
    const float cw = box.width / cols_, ch = box.height / rows_;
    static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < cols_; ++col) {
            const float s = getTileScale(col, row);
            if (s <= 0.f) continue;
            const Vec2 centre((col + 0.5f) * cw, (row + 0.5f) * ch);
            const Vec2 corners[4] = {{col * cw, row * ch}, {(col + 1) * cw, row * ch},
                                     {col * cw, (row + 1) * ch}, {(col + 1) * cw, (row + 1) * ch}};
            Vertex v[4];
            for (int i = 0; i < 4; ++i) {
                // Texture coordinates come from the unshrunk corner and positions from the shrunk
                // one, so a tile's picture gets smaller instead of being cropped.
                const Vec2 source = world.apply(corners[i]);  // where the tile's picture comes from
                v[i].position = world.apply(centre + (corners[i] - centre) * s);
                v[i].u = source.x / win.width;
                // Window y runs up while v runs down, so the window's top edge maps to v = 0.
                v[i].v = 1.f - source.y / win.height;
                // White, because the parent's opacity and colour already went into the picture in
                // drawPicture.
                v[i].color = Color4B(255, 255, 255, 255);
            }
            renderer->addTriangles(target_, BlendMode::Premultiplied, v, 4, kQuad, 6);
        }
    }
}

// ---------------------------------------------------------------------------

TileFadeOut* TileFadeOut::create(float duration) {
    if (duration < 0.f) {
        log("TileFadeOut::create: negative duration %f", double(duration));
        return nullptr;
    }
    auto* a = new TileFadeOut();
    a->initWithDuration(duration);
    a->autorelease();
    return a;
}

void TileFadeOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Only a warning: the action still runs, and update finds no grid node to change.
    if (!dynamic_cast<GridNode*>(target)) log("TileFadeOut: the target is not a grid node; nothing happens");
}

void TileFadeOut::update(float t) {
    if (auto* grid = dynamic_cast<GridNode*>(target_)) grid->setTileFadeProgress(t);
}

TileFadeOut* TileFadeOut::clone() const { return create(duration_); }

}  // namespace engine
