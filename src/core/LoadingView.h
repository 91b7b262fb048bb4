// The loading cover: a full-window card that hides a page change and then
// dissolves in 8 x 8 tiles. While it is up no touch reaches the pages below.
//
// Design note: the cover's pictures fade in on entering the stage (built
// once, however often it enters); onClear dissolves the tiles over 1.5 s and
// removes the cover when they are gone.
#pragma once

#include <string>
#include <vector>

#include "engine/events/ListenerSlot.h"
#include "engine/render/GridNode.h"

class LoadingView : public engine::GridNode {
public:
    static constexpr float kFadeIn = 0.5f;
    static constexpr float kDissolve = 1.5f;
    static constexpr float kTilesAt = kFadeIn + 0.1f;  // the card, whole, into the dissolve's picture

    static LoadingView* create();  // autoreleased
    static const std::vector<std::string>& pictures();  // the card's own

    void onClear();  // the tile fade-out, then the cover leaves

protected:
    LoadingView() = default;
    ~LoadingView() override = default;  // the listener slot removes the listener
    void onEnter() override;
    void onExit() override;

private:
    bool built_ = false;
    engine::ListenerSlot listener_;
};
