// One icon of the salon's item list; see MakeHairListIconView.h.
#include "stages/salon/MakeHairListIconView.h"

#include <new>

#include "stages/salon/MakeHairListView.h"
#include "stages/salon/MakeHairToolView.h"
#include "stages/salon/MakeHairView.h"
#include "state/TikoData.h"

using namespace engine;

// Turns a tap on a list icon into a change of the girl. The icon's style chooses the category and
// its number the item, with 0 belonging to the clear icon. The number goes into the shared
// TikoData first, and then the page reached through the list's parent, or its tool box for dye
// colours, is told to act.
MakeHairListIconView* MakeHairListIconView::create() { return finishCreate(new (std::nothrow) MakeHairListIconView()); }

void MakeHairListIconView::onClick(Vec2) {
    Node* list = getListView();
    // The list must sit directly under the page; under any other parent the tap does nothing.
    auto* page = dynamic_cast<MakeHairView*>(list ? list->getParent() : nullptr);
    if (!page) return;
    TikoData* data = TikoData::getInstance();
    const int n = getIconNum();
    const Vec2 start = getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
    TikoListIconView* icon = n >= 1 ? this : nullptr;
    // Item 5 passes itself and its world position; the clear icon passes null and a zero point,
    // since nothing flies in.
    const Vec2 from = n >= 1 ? start : Vec2();
    switch (getIconStyle()) {
        case MAKE_HAIR_LIST_FUSE:
            // Skin, clothes and dye fall back to item 1 on clear, while the other worn items store
            // 0 for none.
            data->setSelectRole(n >= 1 ? n : 1);
            page->changeGirl();
            break;
        case MAKE_HAIR_LIST_YIFU:  // clothes are never taken off: clear puts the default outfit back
            data->setDressLianYiQun(n >= 1 ? n : 1);
            page->addMakeUpYiFu(n >= 1, icon, from);
            break;
        case MAKE_HAIR_LIST_TOUSHI:
            data->setDressTouShi(n);
            page->addMakeUpTouShi(n >= 1, icon, from);
            break;
        case MAKE_HAIR_LIST_XIANGLIAN:
            data->setDressXiangLian(n);
            page->addMakeUpXiangLian(n >= 1, icon, from);
            break;
        case MAKE_HAIR_LIST_ERHUAN:
            data->setDressErHuan(n);
            page->addMakeUpErHuan(n >= 1, icon, from);
            break;
        case MAKE_HAIR_LIST_YANSE:
            data->setYanSe(n >= 1 ? n : 1);
            if (MakeHairToolView* tools = page->getToolView()) {
                if (n >= 1) tools->onForeverJumpTool("ranseji", true);
                else tools->onInitTool();
            }
            break;
        default:
            break;
    }
}
