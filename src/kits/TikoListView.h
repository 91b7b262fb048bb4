// A scrolling strip of item icons inside the area "quyu" of the view's UI
// node: the engine's table view, one icon per cell, that slides in and out of
// the screen and reports taps on icons. A tap on a locked icon goes to the
// lock registry instead of the icon.
//
// Design note: the list's own swallowing listener sits at the fixed priority
// -1, ahead of every scene-graph listener, and forwards what it claims to the
// table (whose own listener is off), so a touch is either a scroll or, on
// lift-off, a tap. The list holds one reference to each icon; an icon moves
// into the newest cell made for its index, keeping its running actions.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/TableView.h"
#include "kits/TikoDropView.h"
#include "kits/TikoListIconView.h"

// Which way a list scrolls. Any value other than 1 makes a sideways table.
enum LIST_DIRECTION : int {
    LIST_VERTICAL = 1,    // up and down
    LIST_HORIZONTAL = 2,  // sideways
};

class TikoListView : public TikoDropView, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kTouchPriority = -1;
    static constexpr float kMinCellSize = 100.f;  // along the scrolling axis
    static constexpr float kSlideTime = 0.5f;     // the opening slide, and a show
    static constexpr float kHideDelay = 0.1f;
    static constexpr float kHideTime = 0.5f;
    static constexpr float kHideExtra = 768.f;    // a vertical strip hides this far beyond its own width

    static TikoListView* create();  // autoreleased; null when building fails

    // --- Building ------------------------------------------------------------------------
    // (Re)builds the table from list: the old table goes, the old icons are
    // released, and the list takes over the caller's one reference to each
    // new icon. Needs the UI node's child "quyu"; without it there is no table.
    void addIconView(std::vector<TikoListIconView*>* list, LIST_DIRECTION direction);
    // Reloads the table; the strip shows its far end and slides back to its first icons in 0.5 s.
    void onRunEndSlideStart();
    // Slides the strip in (show) or out; nothing without a table.
    void onListVisible(bool show);

    // The cell size for an index: (0, 0) past the end; at least 100 along the scrolling axis.
    engine::Size getIconSize(long index);
    engine::Vec2 getListMinContentOffset();  // (0, 0) without a table

    engine::TableView* getTable() const { return table_.get(); }                 // null before addIconView
    const std::vector<TikoListIconView*>& getIcons() const { return icons_; }   // one reference each
    LIST_DIRECTION getDirection() const { return direction_; }

    // --- Table callbacks -----------------------------------------------------------------------
    void scrollViewDidScroll(engine::ScrollView* view) override {}
    void scrollViewDidZoom(engine::ScrollView* view) override {}
    engine::Size tableCellSizeForIndex(engine::TableView* table, long idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    // --- Touches (forwarded to the table) ---------------------------------------------------------
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // A cancelled touch scrolls no further and is never a tap.
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    TikoListView() = default;
    ~TikoListView() override;
    void onEnter() override;
    void onExit() override;

private:
    engine::Node* getArea() const;  // the UI node's "quyu"
    void dropTable();               // off its parent, no longer asking this list
    void releaseIcons();
    engine::Vec2 hiddenPosition(bool extra) const;
    void rememberHome();  // the UI node's place, the first time only

    std::vector<TikoListIconView*> icons_;
    engine::Vec2 homePosition_;
    bool homeKnown_ = false;  // read once, so a strip shown before it enters keeps its true home
    engine::Vec2 touchPoint_;
    bool placed_ = false;
    engine::WeakPtr<engine::TableView> table_;
    LIST_DIRECTION direction_ = LIST_VERTICAL;
};
