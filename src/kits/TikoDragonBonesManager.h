// Turns a pair of DragonBones files into a ready, scaled and placed
// skeletal-animation view, as the layout loader does for layouts.
//
// Design note: scales come from the screen manager's factors for the 768 x
// 1024 design; the places are measured from the design's centre line (512
// design units above the bottom or below the top edge), not the window's.
#pragma once

#include <string>

#include "core/TikoReaderManager.h"

class DragonBonesView;

class TikoDragonBonesManager {
public:
    // A view playing the first animation playTimes times (0 = for ever).
    // Never null: unloadable data gives an empty view, still scaled and placed.
    // align: ALIGN_CENTER_BOTTOM (W / 2, 512 sy), ALIGN_CENTER_TOP (W / 2, H - 512 sy),
    // ALIGN_CENTER (W / 2, H / 2), anything else (0, 0). scale: as for layouts.
    static DragonBonesView* getActionNodeFromDragonBones(std::string skeFile, std::string texFile, ALIGNTYPE align,
                                                        SCALETYPE scale, int playTimes);
};
