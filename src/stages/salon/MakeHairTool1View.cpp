// The hair spray's box; see MakeHairTool1View.h.
#include "stages/salon/MakeHairTool1View.h"

#include <new>
#include <string>

#include "core/TikoReaderManager.h"
#include "core/TikoSoundManager.h"
#include "engine/base/Log.h"
#include "engine/formats/LayoutReader.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "stages/salon/MakeHairView.h"

using namespace engine;

// Lets the player drag a single tool, the hair spray, with mist and a looping sound while it is
// held. The base class supplies the clicked node and the dragged copy. On release the sound stops,
// the page is told to remove this box, and the copy's drag is finished.
MakeHairTool1View* MakeHairTool1View::create() { return finishCreate(new (std::nothrow) MakeHairTool1View()); }

void MakeHairTool1View::onRun() {
    Node* ui = TikoReaderManager::getNodeFromStudio("2_ui_3.csb", ALIGN_CENTER_BOTTOM, SCALE_FULL_X, 768, 1024);
    if (!LayoutReader::isLoaded(ui)) log("MakeHairTool1View: 2_ui_3.csb did not load; no spray, the page goes on without");
    setUINode(ui);
    addChild(ui);
}

bool MakeHairTool1View::onToolDropBegan(Touch* touch) {
    Node* clicked = getClickNode();
    // Another node, or none, refuses the drag, so neither sound nor copy is started.
    if (!clicked || clicked->getName() != kSpray) return false;
    setDropNode(clicked);
    onDropBegin(touch, "1/2/dh13.png", false, false);
    if (Sprite* copy = getDropingView())
        if (ParticleSystem* mist = ParticleSystem::create("penxin.plist")) {
            mist->setRotation(MakeHairView::kSprayAngle);
            const Size& size = copy->getContentSize();
            copy->addChild(mist);
            // The mist is a child of the copy and follows the finger. On a 200 by 100 picture it
            // sits at (20, 84), near the upper left corner.
            mist->setPosition(size.width * 0.1f, size.height * 0.84f);
        }
    TikoSoundManager::getInstance()->onPlayLoopEffect("penshui.mp3");
    return true;
}

void MakeHairTool1View::onToolDropMoved(Touch* touch) {
    if (getDropNode()) onDropMove(touch);
}

void MakeHairTool1View::onToolDropEnded(Touch* touch) {
    Node* tool = getDropNode();
    if (!tool) return;
    if (tool->getName() == kSpray) {
        // Stops the loop begun at pick-up, which would otherwise play on after the release.
        TikoSoundManager::getInstance()->onStopLoopEffect("penshui.mp3");
        // No hit test is made, so the spray counts as used wherever it is dropped.
        if (auto* page = dynamic_cast<MakeHairView*>(getParent())) page->removeTool1();
    }
    onDropEnd(touch);
}
