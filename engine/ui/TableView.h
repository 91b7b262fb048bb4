// A scroll view that lays out a column (vertical) or a row (horizontal) of
// cells, each sized by its data source. Cells are asked for lazily, when they
// first come into view, and then kept: the data source is asked for the cell
// of an index once until the next reloadData(), so a cell keeps whatever the
// game put in it. A tap (a touch that never scrolled) is reported to the
// delegate on lift-off with the cell under the finger.
// Design note: cell i of a vertical table filled top-down sits below cell
// i - 1, so index 0 is at the top; the first reload scrolls to show index 0.
#pragma once

#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine {

class TableView;

// One cell. Its lower-left corner is placed at the cell's slot in the container.
class TableViewCell : public Node {
public:
    static TableViewCell* create();  // autoreleased
    long getIdx() const { return idx_; }
    void setIdx(long idx) { idx_ = idx; }

protected:
    TableViewCell() = default;

private:
    long idx_ = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
    virtual Size tableCellSizeForIndex(TableView* table, long idx) = 0;
    // An autoreleased cell (or one the source keeps); null leaves the slot empty.
    virtual TableViewCell* tableCellAtIndex(TableView* table, long idx) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
};

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TopDown, BottomUp };

    // The source is not owned and must outlive the table (or be cleared).
    static TableView* create(TableViewDataSource* source, const Size& viewSize);

    void setDataSource(TableViewDataSource* source) { source_ = source; }
    TableViewDataSource* getDataSource() const { return source_; }
    void setTableDelegate(TableViewDelegate* delegate);  // also its scroll delegate; not owned
    TableViewDelegate* getTableDelegate() const { return tableDelegate_; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    // Drops every cell (taken off the container without stopping the actions
    // of what is inside), asks the source for the count and sizes again, sizes
    // the content and fills the visible slots. The first reload scrolls to the
    // first cell; later ones keep the offset where it is still allowed.
    void reloadData();
    // The cell made for idx, or null when none has been made (yet).
    TableViewCell* cellAtIndex(long idx) const;
    long getNumberOfCells() const { return static_cast<long>(sizes_.size()); }
    // Where cell idx sits in the container (its lower-left corner); (0, 0) when out of range.
    Vec2 offsetFromIndex(long idx) const;
    // The index of the slot under a container point, or -1.
    long indexFromOffset(const Vec2& containerPoint) const;

    // Changing either after a reload lays the cells out again.
    void setDirection(Direction direction) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    // A table that was never reloaded reloads when it enters the stage.
    void onEnter() override;

protected:
    TableView() = default;
    void onOffsetChanged() override;

private:
    void fillVisibleCells();
    bool isVertical() const { return getDirection() != Direction::Horizontal; }

    TableViewDataSource* source_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TopDown;
    std::vector<Size> sizes_;      // per index, from the source
    std::vector<float> starts_;    // per index: distance from the content's start edge
    std::vector<WeakPtr<TableViewCell>> cells_;  // per index; the container owns them
    std::vector<char> asked_;      // the source was asked for this index since the last reload
    float total_ = 0.f;
    bool reloaded_ = false;
    bool filling_ = false;    // guards against a source that scrolls while asked for a cell
    bool reloading_ = false;
};

}  // namespace engine
