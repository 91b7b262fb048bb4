// A node whose drawing can be cut into a grid of tiles. While a tile effect
// runs, the node and its children are drawn into an offscreen picture of the
// window, and that picture goes to the screen as one quad per tile; with no
// effect running the node draws like any other. TileFadeOut makes the tiles
// shrink away, from the top-right corner towards the bottom-left.
#pragma once

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

class Renderer;
class Texture2D;

class GridNode : public Node {
public:
    static GridNode* create();  // autoreleased, window-sized, 8 x 8 tiles

    int getGridColumns() const { return cols_; }
    int getGridRows() const { return rows_; }
    void setGridSize(int columns, int rows);  // each at least 1

    // --- The tile fade-out -----------------------------------------------------
    // Runs a TileFadeOut over duration seconds on this node.
    void fadeOutTiles(float duration);
    // 0: every tile whole; 1: every tile gone. Setting it turns the grid on.
    void setTileFadeProgress(float progress);
    float getTileFadeProgress() const { return progress_; }
    bool isGridActive() const { return active_; }
    // Makes the picture the tiles are cut from now, GPU copy and all, so the
    // effect's first frame does not have to; call it where a slow frame cannot
    // show, such as while this node covers the screen and holds still. A node
    // that holds still is also drawn into the picture, in the next frame.
    void prepareTiles();
    // A node that holds still while its tiles go (a loading card) is drawn
    // into the picture once, and every frame of the effect reuses it; by
    // default the node is drawn into the picture again in every frame.
    void setHoldsStill(bool still);
    void setGridActive(bool active) { active_ = active; }
    // How big the tile at (column, row) still is, 1 whole to 0 gone; row 0 is
    // the bottom row, column 0 the left one.
    float getTileScale(int column, int row) const;

    void visit(RenderQueue& queue, const AffineTransform& parentWorld, uint8_t parentOpacity,
               const Color3B& parentColor) override;

protected:
    GridNode() = default;
    ~GridNode() override;
    bool init() override;

private:
    // The picture, the window's size in pixels so tiles stay sharp on high-DPI
    // screens, made or remade as needed; false: no picture.
    bool makeTarget(const Renderer& renderer);
    // The subtree, where it stands on screen, into the picture; false when it cannot be drawn.
    bool drawPicture(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity,
                     const Color3B& parentColor);

    int cols_ = 8;
    int rows_ = 8;
    float progress_ = 0.f;
    bool active_ = false;
    bool holdsStill_ = false;
    bool pictureDue_ = false;      // prepareTiles asked for the node in the picture
    bool pictureDrawn_ = false;    // the picture holds the node as it stands
    Texture2D* target_ = nullptr;  // retained; made on first tiled draw
};

// Shrinks a grid node's tiles away over its duration; the node must be a GridNode.
class TileFadeOut : public ActionInterval {
public:
    static TileFadeOut* create(float duration);  // autoreleased; null for a negative duration
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TileFadeOut* clone() const override;

protected:
    TileFadeOut() = default;
};

}  // namespace engine
