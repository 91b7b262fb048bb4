// A page for tests only (never shipped): one icon list, vertical along the
// right edge or sideways along the top, of dress-up icons named and numbered
// as the salon's lists name theirs, so the lock table's padlocks show on it.
// Each icon counts the taps that reach its onClick. The list's UI node is
// scaled by the 768 x 1024 fit scale, as the game's layouts are.
#pragma once

#include <string>
#include <vector>

#include "core/TikoBaseView.h"
#include "core/TikoScreenManager.h"
#include "engine/formats/LayoutReader.h"
#include "kits/TikoListView.h"

// An icon that records its taps.
class CountingIcon : public TikoListIconView {
public:
    // Named and numbered first, so addFile finds its lock; the node is "item" tagged num.
    static CountingIcon* create(const std::string& iconName, int num, const std::string& file) {
        auto* icon = engine::Node::finishCreate(new CountingIcon());
        icon->setIconName(iconName);
        icon->setIconNum(num);
        icon->setName("item");
        icon->setTag(num);
        icon->setIsClickEffect(true);
        if (!file.empty()) icon->addFile(file);
        return icon;
    }
    void onClick(engine::Vec2 point) override {
        ++clicks;
        lastPoint = point;
    }
    int clicks = 0;
    engine::Vec2 lastPoint;
};

struct IconListItem {
    std::string name;
    int num = 0;
    std::string file;  // "" : no picture (the icon keeps the size it is given)
};

class IconListPage : public TikoBaseView {
public:
    static constexpr float kStripWidth = 200.f;   // the vertical strip's "bg"
    static constexpr float kStripHeight = 232.f;  // the sideways strip's "bg"

    // The layout of a list: "bg" and "quyu" for either direction.
    static std::string layout(LIST_DIRECTION direction) {
        if (direction == LIST_VERTICAL)
            return R"({"version":1,"name":"list","size":[768,1024],"children":[)"
                   R"({"type":"node","name":"bg","position":[568,0],"size":[200,1024],"children":[)"
                   R"({"type":"sprite","picture":"common/hui.png","anchor":[0,0],"scale":[12.5,64],"color":"#ffc8dc"}]},)"
                   R"({"type":"node","name":"quyu","position":[578,40],"size":[180,944]}]})";
        return R"({"version":1,"name":"list","size":[768,1024],"children":[)"
               R"({"type":"sprite","name":"bg","picture":"1/tool_bg.png","anchor":[0,0],"position":[0,792]},)"
               R"({"type":"node","name":"quyu","position":[20,812],"size":[728,180]}]})";
    }

    // A list on its layout, not yet holding icons.
    static TikoListView* makeList(LIST_DIRECTION direction) {
        TikoListView* list = TikoListView::create();
        engine::Node* ui = engine::LayoutReader::createNodeFromString(layout(direction), "test list");
        ui->setScale(TikoScreenManager::getInstance()->getScreenSmallScale(768.f, 1024.f));
        list->addChild(ui);
        list->setUINode(ui);
        return list;
    }

    // Icons for the list, each retained once as addIconView expects.
    static std::vector<TikoListIconView*> makeIcons(const std::vector<IconListItem>& items) {
        std::vector<TikoListIconView*> icons;
        for (const IconListItem& item : items) {
            CountingIcon* icon = CountingIcon::create(item.name, item.num, item.file);
            icon->retain();
            icons.push_back(icon);
        }
        return icons;
    }

    // Seven tops, "icon_makeup_yifu" 1 to 7: 1 and 2 free, 3 to 7 locked.
    static std::vector<IconListItem> tops() {
        std::vector<IconListItem> items;
        for (int n = 1; n <= 7; ++n)
            items.push_back({"icon_makeup_yifu", n, "2/2/yifu_ui" + std::to_string(n) + ".png"});
        return items;
    }

    static IconListPage* create(LIST_DIRECTION direction, std::vector<IconListItem> items) {
        auto* page = new IconListPage();
        page->direction_ = direction;
        page->items_ = std::move(items);
        return engine::Node::finishCreate(page);
    }

    void onRun() override {
        TikoListView* list = makeList(direction_);
        addChild(list);
        std::vector<TikoListIconView*> icons = makeIcons(items_);
        list->addIconView(&icons, direction_);
        list->onListVisible(true);
        list->onRunEndSlideStart();
        list_ = list;
    }
    TikoListView* list() const { return list_.get(); }
    CountingIcon* icon(size_t i) const {
        return list_.get() && i < list_->getIcons().size() ? static_cast<CountingIcon*>(list_->getIcons()[i]) : nullptr;
    }

private:
    IconListPage() = default;
    LIST_DIRECTION direction_ = LIST_VERTICAL;
    std::vector<IconListItem> items_;
    engine::WeakPtr<TikoListView> list_;
};
