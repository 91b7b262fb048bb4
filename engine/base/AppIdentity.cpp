#include "engine/base/AppIdentity.h"

namespace engine {
namespace {
AppIdentity& current() {
    static AppIdentity* identity = new AppIdentity();  // lives for the whole process
    return *identity;
}
}  // namespace

void setAppIdentity(const AppIdentity& identity) { current() = identity; }
const AppIdentity& getAppIdentity() { return current(); }

}  // namespace engine
