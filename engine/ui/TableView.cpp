/*
 * Lays cells out in one line along the scrolling axis and asks for a cell when its slot comes into
 * view. A reload has to come first, by hand or on entering the stage: it asks the source for the
 * sizes and builds the running starts that placing, hit testing and the visible range rely on.
 * After that, an offset change leads to fillVisibleCells(), which adds the missing cells to the
 * container.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"

namespace engine {
namespace {
constexpr long kMaxCells = 100000;  // a source that claims more is cut here
}

TableViewCell* TableViewCell::create() { return finishCreate(new TableViewCell()); }

TableView* TableView::create(TableViewDataSource* source, const Size& viewSize) {
    TableView* table = finishCreate(new TableView());
    if (!table || !table->initScrollView(viewSize, nullptr)) return nullptr;
    table->source_ = source;
    table->setDirection(Direction::Vertical);
    return table;
}

void TableView::setTableDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    // Before the first reload the order is just stored; that reload will use it.
    if (reloaded_) reloadData();
}

void TableView::setDirection(Direction direction) {
    if (direction == getDirection()) return;
    ScrollView::setDirection(direction);
    if (reloaded_) reloadData();
}

void TableView::onEnter() {
    ScrollView::onEnter();
    if (!reloaded_) reloadData();
}

TableViewCell* TableView::cellAtIndex(long idx) const {
    if (idx < 0 || idx >= static_cast<long>(cells_.size())) return nullptr;
    TableViewCell* cell = cells_[static_cast<size_t>(idx)].get();
    // A cell that the game has moved to another parent counts as absent.
    return (cell && cell->getParent() == getContainer()) ? cell : nullptr;
}

void TableView::reloadData() {
    // fillVisibleCells() is walking the arrays while it waits for the source, so clearing them
    // here would pull them from under its loop.
    if (filling_) {
        log("TableView::reloadData: ignored while the data source is making a cell");
        return;
    }
    // Resizing and scrolling below may report offset changes; this flag keeps them from filling
    // slots until the new layout is complete.
    reloading_ = true;
    for (auto& link : cells_)
        if (TableViewCell* cell = link.get())
            // Without clean-up: what the game moves out of an old cell into
            // the new one keeps its running actions.
            if (cell->getParent() == getContainer()) cell->removeFromParentAndCleanup(false);
    cells_.clear();
    asked_.clear();
    sizes_.clear();
    starts_.clear();
    total_ = 0.f;

    long count = source_ ? source_->numberOfCellsInTableView(this) : 0;
    if (count < 0) count = 0;
    if (count > kMaxCells) {
        log("TableView::reloadData: %ld cells asked; showing the first %ld", count, kMaxCells);
        count = kMaxCells;
    }
    const bool vertical = isVertical();
    for (long i = 0; i < count; ++i) {
        Size s = source_->tableCellSizeForIndex(this, i);
        if (!(s.width > 0.f)) s.width = 0.f;  // also NaN
        if (!(s.height > 0.f)) s.height = 0.f;
        sizes_.push_back(s);
        // Sizes are never negative here, so the starts stay sorted for the binary searches.
        // Heights 50, 30 and 20 give starts 0, 50 and 80 and a total of 100.
        starts_.push_back(total_);
        total_ += vertical ? s.height : s.width;
    }
    cells_.resize(sizes_.size());
    asked_.assign(sizes_.size(), 0);

    const Size view = getViewSize();
    setContentSize(vertical ? Size(view.width, total_) : Size(total_, view.height));
    if (!reloaded_) {
        // Show the first cell: the top of a top-down column, the left of a row.
        const bool top = vertical && fillOrder_ == VerticalFillOrder::TopDown;
        setContentOffset(top ? getMinContainerOffset() : getMaxContainerOffset());
        reloaded_ = true;
    }
    reloading_ = false;
    fillVisibleCells();
}

Vec2 TableView::offsetFromIndex(long idx) const {
    if (idx < 0 || idx >= getNumberOfCells()) return Vec2();
    const size_t i = static_cast<size_t>(idx);
    if (!isVertical()) return Vec2(starts_[i], 0.f);
    if (fillOrder_ == VerticalFillOrder::BottomUp) return Vec2(0.f, starts_[i]);
    // Starts count down from the top but y counts up, hence the flip: with heights 50, 30 and 20,
    // cell 1 sits at 100 - 50 - 30 = 20.
    return Vec2(0.f, total_ - starts_[i] - sizes_[i].height);
}

long TableView::indexFromOffset(const Vec2& p) const {
    if (sizes_.empty()) return -1;
    const bool vertical = isVertical();
    float along = vertical ? p.y : p.x;
    if (vertical && fillOrder_ == VerticalFillOrder::TopDown) along = total_ - p.y;
    // The negated test also turns away NaN.
    if (!(along >= 0.f) || along >= total_) return -1;
    // The last slot that starts at or before the point.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), along);
    // The first start is 0 and along is at least 0, so the search never returns begin() and the
    // subtraction cannot wrap. With starts 0, 50 and 80, a distance of 65 finds 80 and steps back
    // to cell 1.
    const size_t i = static_cast<size_t>(it - starts_.begin()) - 1;
    const Size& s = sizes_[i];
    const float across = vertical ? p.x : p.y;
    const float acrossSize = vertical ? s.width : s.height;
    if (across < 0.f || across > acrossSize) return -1;
    return static_cast<long>(i);
}

void TableView::onOffsetChanged() {
    ScrollView::onOffsetChanged();
    if (!reloading_) fillVisibleCells();
}

void TableView::fillVisibleCells() {
    if (filling_ || !source_ || sizes_.empty() || !getContainer()) return;
    filling_ = true;
    const Vec2 offset = getContentOffset();
    const Size view = getViewSize();
    const bool vertical = isVertical();
    // The visible stretch along the scrolling axis, in container units.
    float lo = vertical ? -offset.y : -offset.x;
    float hi = lo + (vertical ? view.height : view.width);
    if (vertical && fillOrder_ == VerticalFillOrder::TopDown) {
        // Turns the stretch into distances from the top. With a total of 100, a view height of 60
        // and offset -40, 40 to 100 becomes 0 to 60.
        const float a = total_ - hi, b = total_ - lo;
        lo = a;
        hi = b;
    }
    // Starts are sorted and each slot ends where the next starts, so only the
    // slot straddling lo and those starting in [lo, hi) can be in view.
    const size_t first = static_cast<size_t>(std::lower_bound(starts_.begin(), starts_.end(), lo) - starts_.begin());
    const size_t past = static_cast<size_t>(std::lower_bound(starts_.begin(), starts_.end(), hi) - starts_.begin());
    for (size_t i = first > 0 ? first - 1 : 0; i < past; ++i) {
        const float start = starts_[i];
        // A slot of zero length still counts as in view when its start lies inside the stretch, so
        // its cell is asked for too.
        const float end = start + (vertical ? sizes_[i].height : sizes_[i].width);
        // Cells that only touch the visible stretch's edge are not in view.
        const bool inView = start < hi && (end > lo || (end == start && start >= lo));
        if (!inView) continue;
        if (asked_[i]) continue;
        // Marked before the answer is known, so a null cell is not asked for again on every
        // scroll.
        asked_[i] = 1;
        TableViewCell* cell = source_->tableCellAtIndex(this, static_cast<long>(i));
        if (!cell) continue;
        // A cell the source hands over from another parent is detached without clean-up, so its
        // actions survive the move.
        if (cell->getParent() && cell->getParent() != getContainer()) cell->removeFromParentAndCleanup(false);
        cell->setIdx(static_cast<long>(i));
        cell->setIgnoreAnchorPointForPosition(false);
        cell->setAnchorPoint(Vec2(0.f, 0.f));
        cell->setPosition(offsetFromIndex(static_cast<long>(i)));
        if (!cell->getParent()) getContainer()->addChild(cell);
        cells_[i] = cell;
    }
    filling_ = false;
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    // Read before the base handler runs, because that call ends the touch these flags describe.
    const bool tap = isTracking() && !isTouchMoved();
    ScrollView::onTouchEnded(touch, event);
    if (!tap || !touch || !tableDelegate_ || !getContainer()) return;
    const long idx = indexFromOffset(getContainer()->convertToNodeSpace(touch->getLocation()));
    TableViewCell* cell = cellAtIndex(idx);
    if (cell) tableDelegate_->tableCellTouched(this, cell);
}

}  // namespace engine
