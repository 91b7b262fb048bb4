// The list icons' side of the lock registry (see TikoLockManager.h): an icon
// is locked by its icon name and number, and wears its padlock at its middle.
#include "kits/TikoListIconView.h"
#include "locks/LockView.h"
#include "locks/TikoLockManager.h"

bool TikoLockManager::getIconIsLock(TikoListIconView* icon) const {
    return icon && isLocked(icon->getIconName(), icon->getIconNum());
}

void TikoLockManager::addIconLock(TikoListIconView* icon) {
    if (getIconIsLock(icon)) addBadge(icon, kIconBadgeX, kIconBadgeY);
}

void TikoLockManager::removeIconLock(TikoListIconView* icon) {
    if (!icon) return;
    eraseLocks(icon->getIconName(), icon->getIconNum());
    icon->removeChildByName(LockView::kViewName, true);
}

void TikoLockManager::onClickIconLock(TikoListIconView* icon) { startUnlock(icon); }
bool TikoLockManager::removeIconLockOf(engine::Node* node) {
    auto* icon = dynamic_cast<TikoListIconView*>(node);
    if (!icon) return false;
    removeIconLock(icon);
    return true;
}
