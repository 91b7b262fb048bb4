// Where the promotion views plug into the framework's layers: the back key
// closes an app view or opens the exit dialog (TikoBgLayer), and the button
// layer carries the more-games button. The framework declares these; the
// promotion stands above it, so they are defined here.
#include "core/TikoBgLayer.h"
#include "core/TikoButtonLayer.h"
#include "promo/AppView.h"
#include "promo/MoreGamesBtnView.h"
#include "promo/TuiChuView.h"

using engine::Node;

bool TikoBgLayer::closePromotionAppView(Node* view) {
    if (auto* page = dynamic_cast<AppView*>(view)) {
        page->closeView();
        return true;
    }
    return false;
}

Node* TikoBgLayer::makeExitDialog() { return TuiChuView::create(); }

Node* TikoButtonLayer::makeMoreGamesBtn() { return MoreGamesBtnView::create(); }
