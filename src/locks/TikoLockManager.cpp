// The lock registry; see TikoLockManager.h.
#include "locks/TikoLockManager.h"

#include "engine/base/TestResets.h"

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
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &TikoLockManager::resetInstance);
}
#endif
