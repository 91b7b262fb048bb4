// The icon list; see TikoListView.h.
#include "kits/TikoListView.h"

#include <algorithm>
#include <new>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "locks/LockView.h"
#include "locks/TikoLockManager.h"

using namespace engine;

namespace {
constexpr const char* kAreaName = "quyu";
constexpr const char* kStripName = "bg";

// Undoes a scale: 2 gives 0.5. A zero scale gives 1, so nothing is divided by zero.
float inverse(float scale) { return scale != 0.f ? 1.f / scale : 1.f; }
}  // namespace

TikoListView* TikoListView::create() { return finishCreate(new (std::nothrow) TikoListView()); }

// The table goes first, while icons_ is still filled: its callbacks index icons_, so it must lose
// its pointers to this list before the icons are given up.
TikoListView::~TikoListView() {
    dropTable();
    releaseIcons();
}

void TikoListView::onEnter() {
    registerTouchListener(kTouchPriority);
    Node::onEnter();  // not TikoBaseView's: no scene-graph listener, no effect tick
    rememberHome();
}

// Called on entering and at the start of every show or hide, whichever comes first. The flag turns
// later calls into no-ops, so a place reached by a slide is never taken for the home.
void TikoListView::rememberHome() {
    Node* ui = getUINode();
    if (homeKnown_ || !ui) return;
    homePosition_ = ui->getPosition();
    homeKnown_ = true;
}

void TikoListView::onExit() {
    unregisterTouchListener();
    Node::onExit();
}

Node* TikoListView::getArea() const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName(kAreaName) : nullptr;
}

void TikoListView::dropTable() {
    // table_ is cleared before the table is detached, so a call that comes back into this list
    // meanwhile finds no table; the local pointer carries on the work.
    TableView* table = table_.get();
    table_.reset();
    if (!table) return;
    // A removed table lives to the end of the frame; it must not call back into this list.
    table->setDataSource(nullptr);
    table->setTableDelegate(nullptr);
    table->removeFromParentAndCleanup(true);
}

// The swap empties icons_ before the first release, so code run by an icon's destruction sees an
// empty list and not pointers already given up.
void TikoListView::releaseIcons() {
    std::vector<TikoListIconView*> old;
    old.swap(icons_);
    for (TikoListIconView* icon : old) icon->release();
}

// --- Building -----------------------------------------------------------------------------------

void TikoListView::addIconView(std::vector<TikoListIconView*>* list, LIST_DIRECTION direction) {
    dropTable();
    releaseIcons();
    // A null list pointer simply leaves the list empty. The pointers are stored without a retain:
    // the reference comes from the caller and is given back in releaseIcons, so the caller must
    // not release it as well.
    if (list) {
        for (TikoListIconView* icon : *list)
            if (icon) icons_.push_back(icon);
            else log("addIconView: a null icon is left out");
    }
    for (TikoListIconView* icon : icons_) icon->setListView(this);

    direction_ = direction;
    Node* ui = getUINode();
    Node* area = getArea();
    // The icons stay held even on this early return. With no table, getIconSize gives their own
    // sizes, and sliding and touches do nothing.
    if (!ui || !area) {
        log("addIconView: no \"%s\" in the list's layout; no table", kAreaName);
        return;
    }
    TableView* table = TableView::create(this, area->getContentSize());
    if (!table) return;
    table->setDirection(direction_ == LIST_VERTICAL ? ScrollView::Direction::Vertical
                                                     : ScrollView::Direction::Horizontal);
    table->setPosition(0.f, 0.f);
    table->setTableDelegate(this);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
    table->setTouchEnabled(false);  // the list's own listener forwards the touches
    area->addChild(table);
    // The area cancels the UI node's scale and the table applies it again. With a UI scale of 0.5
    // the area gets 2, a net 1, and the table 0.5, a net 0.5. Both values are set and not
    // multiplied in, so rebuilding does not add up.
    area->setScale(inverse(ui->getScaleX()), inverse(ui->getScaleY()));
    table->setScale(ui->getScaleX(), ui->getScaleY());
    // From here on getIconSize answers with cell sizes fitted to the area; before this line it
    // gives the bare icon size.
    table_ = table;
}

// In a vertical list with an area 200 wide, an 80 x 60 icon gets a 200 x 100 cell and an 80 x 140
// icon a 200 x 140 one. Sideways, with an area 150 high, the 80 x 60 icon gets 100 x 150.
Size TikoListView::getIconSize(long index) {
    if (index < 0 || index >= static_cast<long>(icons_.size())) return Size();
    const Size icon = icons_[static_cast<size_t>(index)]->getContentSize();
    Node* area = getArea();
    if (!table_.get() || !area) return icon;
    const Size across = area->getContentSize();
    if (direction_ == LIST_VERTICAL) return Size(across.width, std::max(icon.height, kMinCellSize));
    return Size(std::max(icon.width, kMinCellSize), across.height);
}

Vec2 TikoListView::getListMinContentOffset() {
    TableView* table = table_.get();
    return table ? table->getMinContainerOffset() : Vec2();
}

// --- Table callbacks ---------------------------------------------------------------------------------

long TikoListView::numberOfCellsInTableView(TableView*) { return static_cast<long>(icons_.size()); }

Size TikoListView::tableCellSizeForIndex(TableView*, long idx) { return getIconSize(idx); }

TableViewCell* TikoListView::tableCellAtIndex(TableView* table, long idx) {
    // A cell the table already has for this index is handed back as it is. An icon can have only
    // one parent, so a second cell would take the icon out of the first.
    if (TableViewCell* made = table ? table->cellAtIndex(idx) : nullptr) return made;
    TableViewCell* cell = TableViewCell::create();
    const Size size = getIconSize(idx);
    cell->setContentSize(size);
    // An index out of range still yields a cell, empty and of size (0, 0), and not null.
    if (idx < 0 || idx >= static_cast<long>(icons_.size())) return cell;
    TikoListIconView* icon = icons_[static_cast<size_t>(idx)];
    // Out of its old cell without clean-up: an unlock under way on it goes on.
    if (icon->getParent()) icon->removeFromParentAndCleanup(false);
    icon->setPosition(size.width / 2.f, size.height / 2.f);
    cell->addChild(icon);
    if (auto* badge = dynamic_cast<LockView*>(icon->getChildByName(LockView::kViewName))) badge->changeLockPng(false);
    return cell;
}

void TikoListView::tableCellTouched(TableView*, TableViewCell* cell) {
    const long idx = cell ? cell->getIdx() : -1;
    if (idx < 0 || idx >= static_cast<long>(icons_.size())) return;
    TikoListIconView* tapped = icons_[static_cast<size_t>(idx)];
    TikoLockManager* locks = TikoLockManager::getInstance();
    // For a locked icon the tap ends here: neither onClick nor any onClickEffect runs.
    if (locks->getIconIsLock(tapped)) {
        locks->onClickIconLock(tapped);
        return;
    }
    // onClick may rebuild this very list; the tapped icon stays alive through it.
    tapped->retain();
    tapped->onClick(touchPoint_);
    // icons_ is read after onClick, so when the tap has rebuilt the list it is the new icons that
    // get the effect call. Only the icon that was tapped receives true.
    for (TikoListIconView* icon : std::vector<TikoListIconView*>(icons_)) icon->onClickEffect(icon == tapped);
    tapped->release();
}

// --- Sliding ----------------------------------------------------------------------------------------

void TikoListView::onRunEndSlideStart() {
    TableView* table = table_.get();
    if (!table) return;
    table->reloadData();
    // The two ends swap with the direction: sideways the first icons show at the largest offset,
    // in a top-down vertical table at the smallest.
    const bool sideways = direction_ != LIST_VERTICAL;
    const Vec2 end = sideways ? table->getMinContainerOffset() : table->getMaxContainerOffset();
    const Vec2 first = sideways ? table->getMaxContainerOffset() : table->getMinContainerOffset();
    // The jump without a time must come before the timed call, which slides on from wherever the
    // container stands.
    table->setContentOffset(end);
    table->setContentOffset(first, kSlideTime);
}

Vec2 TikoListView::hiddenPosition(bool extra) const {
    Node* ui = getUINode();
    Node* strip = ui ? ui->getChildByName(kStripName) : nullptr;
    if (!strip) log("onListVisible: no \"%s\" in the list's layout; it slides no distance", kStripName);
    const Size size = strip ? strip->getContentSize() : Size();
    const float sx = ui ? ui->getScaleX() : 1.f, sy = ui ? ui->getScaleY() : 1.f;
    // The strip's size is in the UI node's own units, the position in its parent's, hence the
    // scale. A strip 120 high at scale 0.5 hides 60 above its home.
    if (direction_ != LIST_VERTICAL) return Vec2(homePosition_.x, homePosition_.y + size.height * sy);  // upward
    // A strip 200 wide at scale 0.5 with its home at x = 600 hides at 700, or at 1468 with the
    // extra.
    return Vec2(homePosition_.x + size.width * sx + (extra ? kHideExtra : 0.f), homePosition_.y);   // to the right
}

void TikoListView::onListVisible(bool show) {
    Node* ui = getUINode();
    if (!table_.get() || !ui) return;
    rememberHome();
    if (!show) {
        ui->stopAllActions();
        // The action belongs to the UI node, so the callback checks through a weak pointer that
        // the list still exists.
        WeakPtr<TikoListView> self(this);
        ui->runAction(Sequence::create(DelayTime::create(kHideDelay), MoveTo::create(kHideTime, hiddenPosition(true)),
                                       CallFunc::create([self] {
                                           if (TikoListView* list = self.get()) list->setVisible(false);
                                       })));
        return;
    }
    setVisible(true);
    // This also drops a hide still under way, whose last step would otherwise make the strip
    // invisible after it was shown.
    ui->stopAllActions();
    // Only the first show jumps to the hidden place. Later ones start from where the strip stands,
    // so a show that interrupts a hide turns back from there.
    if (!placed_) {
        ui->setPosition(hiddenPosition(false));
        placed_ = true;
    }
    ui->runAction(MoveTo::create(kSlideTime, homePosition_));
}

// --- Touches -----------------------------------------------------------------------------------------

bool TikoListView::onTouchBegan(Touch* touch, Event* event) {
    TableView* table = table_.get();
    // The table decides whether the touch is claimed; if it refuses, touchPoint_ keeps its old
    // value and the touch goes on to other listeners.
    if (!table || !touch || !table->onTouchBegan(touch, event)) return false;
    touchPoint_ = touch->getLocation();
    return true;
}

void TikoListView::onTouchMoved(Touch* touch, Event* event) {
    if (TableView* table = table_.get()) table->onTouchMoved(touch, event);
}

void TikoListView::onTouchEnded(Touch* touch, Event* event) {
    // Set before the touch is forwarded, because tableCellTouched runs inside the table's handler
    // and passes this point to onClick.
    if (touch) touchPoint_ = touch->getLocation();
    TableView* table = table_.get();
    if (!table) return;
    // A tap may rebuild the list, which removes this table; it lives through its own handler.
    table->retain();
    table->onTouchEnded(touch, event);
    table->release();
}

void TikoListView::onTouchCancelled(Touch* touch, Event* event) {
    if (TableView* table = table_.get()) table->onTouchCancelled(touch, event);
}
