// Draws one frame in every `every` and lets the others go undrawn: the game
// still steps each one, so a long run covers more game time for the same
// work of a software renderer. It stands in for the director's renderer and
// hands the frames it draws to the one it wraps.
#pragma once

#include "engine/Director.h"

class SparseDrawing : public engine::FrameRenderer {
public:
    // Wraps the director's renderer until destroyed (every 1: each frame is drawn).
    explicit SparseDrawing(int every)
        : inner_(engine::Director::getInstance()->getRenderer()), every_(every < 1 ? 1 : every) {
        if (inner_ && every_ > 1) engine::Director::getInstance()->setRenderer(this);
    }
    ~SparseDrawing() override {
        if (engine::Director::getInstance()->getRenderer() == this) engine::Director::getInstance()->setRenderer(inner_);
    }
    SparseDrawing(const SparseDrawing&) = delete;
    SparseDrawing& operator=(const SparseDrawing&) = delete;

    void renderFrame(engine::Scene* scene) override {
        if (frame_++ % every_ == 0) inner_->renderFrame(scene);
    }

private:
    engine::FrameRenderer* inner_;
    int every_;
    long frame_ = 0;
};
