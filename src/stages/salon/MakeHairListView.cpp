// The salon's item list; see MakeHairListView.h.
#include "stages/salon/MakeHairListView.h"

#include <new>
#include <string>
#include <vector>

#include "core/TikoReaderManager.h"
#include "engine/base/Log.h"
#include "stages/salon/MakeHairListIconView.h"

using namespace engine;

// Fills the item strip with icons for one category at a time. A static table gives each category's
// count, picture prefix and icon names, and onAddList builds the clear icon plus one icon per item
// from it before handing them to the base list. A category without a table row leaves the strip
// hidden.
const MakeHairListView::Items* MakeHairListView::findItems(int list) {
    static const Items kItems[] = {
        {MAKE_HAIR_LIST_FUSE, 3, "2/2/fuse_ui0", "icon_makeup_fendihe", "neigou_icon_makeup_fendihe", 3},
        {MAKE_HAIR_LIST_YIFU, 12, "2/2/yifu_ui", "icon_makeup_yifu", "neigou_icon_makeup_yifu", 8},
        {MAKE_HAIR_LIST_TOUSHI, 12, "2/2/toushi_ui", "icon_makeup_toushi", "neigou_icon_makeup_toushi", 8},
        {MAKE_HAIR_LIST_XIANGLIAN, 12, "2/2/xianglian_ui", "icon_makeup_xianglian", "neigou_icon_makeup_xianglian", 8},
        {MAKE_HAIR_LIST_ERHUAN, 12, "2/2/erhuan_ui", "icon_makeup_erhuan", "neigou_icon_makeup_erhuan", 8},
        {MAKE_HAIR_LIST_YANSE, 12, "2/2/yanse_ui", "icon_makeup_yanse", "neigou_icon_makeup_yanse", 8},
    };
    for (const Items& items : kItems)
        if (items.list == list) return &items;
    return nullptr;
}

MakeHairListView* MakeHairListView::create() { return finishCreate(new (std::nothrow) MakeHairListView()); }

void MakeHairListView::onRun() {
    Node* ui = TikoReaderManager::getNodeFromStudio("list.csb", ALIGN_RIGHT_CENTER, SCALE_SMALL, 768, 1024);
    setUINode(ui);
    addChild(ui);
}

void MakeHairListView::onAddList(MAKE_HAIR_LIST list) {
    // Set at once below, so a repeated request for the same list stops here and no icon is built
    // twice.
    if (list == currentList_) return;
    currentList_ = list;
    std::vector<TikoListIconView*> icons;
    auto addIcon = [&](int n, const std::string& name, const std::string& file) {
        MakeHairListIconView* icon = MakeHairListIconView::create();
        if (!icon) return;
        icon->setIconNum(n);
        icon->setIconStyle(list);
        icon->setListView(this);
        icon->setIconName(name);
        icon->setIsClickEffect(true);
        icon->addFile(file);
        // create returns an autoreleased icon and the vector holds bare pointers, so each icon
        // needs a reference of its own until it is handed over or released below.
        icon->retain();  // the list takes over this reference
        icons.push_back(icon);
    };
    const Items* items = findItems(list);
    addIcon(0, "", "clear.png");
    // With firstMarked 8, clothes 1 to 7 get the plain name and 8 to 12 the marked one; item 8
    // shows "2/2/yifu_ui8.png".
    for (int n = 1; items && n <= items->count; ++n)
        addIcon(n, n < items->firstMarked ? items->name : items->markedName, items->prefix + std::to_string(n) + ".png");
    // The clear icon alone is not worth showing. The base list never receives the icons on this
    // path, so the references taken above are given back here.
    if (icons.size() <= 1) {
        for (TikoListIconView* icon : icons) icon->release();
        onListVisible(false);
        return;
    }
    setVisible(true);
    addIconView(&icons, LIST_VERTICAL);
    onListVisible(true);
    onRunEndSlideStart();
}
