// The wash and care stage; see MaskView.h.
#include "stages/wash/MaskView.h"

#include <new>
#include <string>

#include "core/TikoButtonLayer.h"
#include "core/TikoReaderManager.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "stages/wash/MaskToolView.h"
#include "state/TikoData.h"

using namespace engine;

// Sets up the wash page and gives the girl her face. onRun adds the background, the layout and the
// tool box in that order, then picks the girl's pictures and starts her blinking. After that the
// page does no work of its own for the tools: the box reaches the hair through this page's UI
// node, so that node has to be set before the box uses it.
MaskView* MaskView::create() { return finishCreate(new (std::nothrow) MaskView()); }

void MaskView::onRun() {
    Node* bg = TikoReaderManager::getNodeFromStudio("1_bj.csb", ALIGN_CENTER, SCALE_BIG, 768, 1024);
    if (bg) {
        addChild(bg);
        setUIBgNode(bg);
    }
    Node* ui = TikoReaderManager::getActionNodeFromStudio("1.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL, true);
    if (ui) {
        addChild(ui);
        setUINode(ui);
    }
    if (MaskToolView* tools = MaskToolView::create()) {
        addChild(tools, 1);
        // The box finds the hair through its parent, so this call has to follow addChild.
        tools->onDecodePage();  // the hair of the box's first page: untidy, no foam
    }
    changeGirl();
    onEye();
    // The box takes a visible button as a sign that the stage is already complete, so it must
    // start hidden.
    if (TikoButtonLayer* buttons = TikoButtonLayer::getInstance()) buttons->setNextVisible(false);
}

void MaskView::changeGirl() {
    Node* ui = getUINode();
    auto* girl = dynamic_cast<Sprite*>(ui ? ui->getChildByName("ren") : nullptr);
    if (!girl) return;
    // Role 2 gives "1/3/ren2.png" and "1/3/zhayan2.png"; a picture that fails to load leaves the
    // layout's own in place.
    const std::string n = std::to_string(TikoData::getInstance()->getSelectRole());
    if (Texture2D* texture = TextureCache::getInstance().addImage("1/3/ren" + n + ".png")) girl->setTexture(texture);
    auto* lids = dynamic_cast<Sprite*>(girl->getChildByName("yanpi"));
    if (!lids) return;
    if (Texture2D* texture = TextureCache::getInstance().addImage("1/3/zhayan" + n + ".png")) lids->setTexture(texture);
}

void MaskView::onEye() {
    Node* ui = getUINode();
    Node* girl = ui ? ui->getChildByName("ren") : nullptr;
    Node* lids = girl ? girl->getChildByName("yanpi") : nullptr;
    if (!lids) return;
    // Calling this again replaces the running blink; two loops at once would show and hide the
    // lids out of step.
    lids->stopAllActionsByTag(kBlinkTag);
    Action* blink = RepeatForever::create(Sequence::create(Hide::create(), DelayTime::create(kEyesOpen),
                                                           Show::create(), DelayTime::create(kEyesShut)));
    blink->setTag(kBlinkTag);
    lids->runAction(blink);
}

MaskToolView* MaskView::getToolView() const {
    for (Node* child : getChildren())
        if (auto* tools = dynamic_cast<MaskToolView*>(child)) return tools;
    return nullptr;
}
