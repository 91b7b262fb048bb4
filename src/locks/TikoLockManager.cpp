// The lock registry; see TikoLockManager.h.
#include "locks/TikoLockManager.h"

TikoLockManager* TikoLockManager::instance_ = nullptr;

TikoLockManager* TikoLockManager::getInstance() {
    if (!instance_) instance_ = new TikoLockManager();
    return instance_;
}

#ifdef SALON_TESTING
void TikoLockManager::resetInstance() {
    delete instance_;
    instance_ = nullptr;
}
#endif
