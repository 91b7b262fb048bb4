// The fixture of the interface tests: the game fixture on the generated
// asset tree (as start-up adds it), with a probe page under everything and
// a few readings of sprites and the store.
#pragma once

#include <string>

#include "GameFixture.h"
#include "app/TestReset.h"
#include "core/TikoBaseView.h"
#include "core/TikoSDKManager.h"

// A page that takes every touch it is offered and counts them.
class ProbePage : public TikoBaseView {
public:
    static ProbePage* create();
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class UiFixture : public GameFixture {
protected:
    void SetUp() override;

    // A probe page in the main layer, under everything else.
    ProbePage* addProbePage();

    // The picture file a sprite shows ("" for none).
    static std::string picture(engine::Node* node);
    static bool storedBool(const char* key, bool fallback);
};
