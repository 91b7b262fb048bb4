// The button layer's more-games button; see MoreGamesBtnView.h.
#include "promo/MoreGamesBtnView.h"

#include <new>

#include "core/TikoReaderManager.h"

using namespace engine;

// Loads its own layout and shrinks the button before the inherited addAction adds icon and spark
// to it as children, so they shrink with it.
MoreGamesBtnView* MoreGamesBtnView::create() { return finishCreate(new (std::nothrow) MoreGamesBtnView()); }

void MoreGamesBtnView::onRun() {
    Node* ui = TikoReaderManager::getNodeFromStudio680_1024("moregames/moregames_btn.csb", ALIGN_NONE, SCALE_SMALL);
    setUINode(ui);
    addChild(ui);
    if (Node* more = button()) more->setScale(kButtonScale);
    addAction();
}
