// One icon of the salon's item list: a tap puts the item on the girl (skin at
// once, worn items by the fly-in) or picks the dyeing machine's colour.
#pragma once

#include "kits/TikoListIconView.h"

class MakeHairListIconView : public TikoListIconView {
public:
    static MakeHairListIconView* create();  // autoreleased; null when building fails

    void onClick(engine::Vec2 point) override;

protected:
    MakeHairListIconView() = default;
};
