// One row of the level list: two level cards, "icon1" the odd level on the
// left and "icon2" the even one on the right. A tap on a card picks its level
// (or, on a locked one, starts the unlock), then the list leaves.
#pragma once

#include "kits/TikoListIconView.h"

class MakeHairLevelIconView : public TikoListIconView {
public:
    static constexpr float kRemoveDelay = 0.5f;  // from the pick to the list's removal

    static MakeHairLevelIconView* create();  // autoreleased; null when building fails

    // The row's number is its left level.
    void onClick(engine::Vec2 point) override;

protected:
    MakeHairLevelIconView() = default;

private:
    // true when the point hit the card (picked or handed to the unlock).
    bool onClickCard(const char* card, int level, bool withSound, const engine::Vec2& point);
};
