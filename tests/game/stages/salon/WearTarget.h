// Dresses the girl in the shared game state exactly as a level's target.
#pragma once

#include <gtest/gtest.h>

#include "stages/salon/MakeHairLevelTable.h"
#include "state/TikoData.h"

inline void wearTarget(int level) {
    const MAKEHAIR_TARGET* target = getMakeHairTarget(level);
    ASSERT_NE(target, nullptr);
    TikoData* data = TikoData::getInstance();
    data->setToufa(target->toufa);
    data->setDressXiangLian(target->DressXiangLian);
    data->setDressErHuan(target->DressErHuan);
    data->setDressTouShi(target->DressTouShi);
    data->setDressLianYiQun(target->DressLianYiQun);
    data->setSelectRole(target->SelectRole);
}
