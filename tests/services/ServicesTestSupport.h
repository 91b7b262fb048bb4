// Shared helpers of the services tests: a scratch folder and a log capture.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "ScratchDir.h"
#include "engine/base/Log.h"

namespace servicestest {

using testsupport::ScratchDir;

// Collects log lines while alive (from any thread).
using testsupport::LogCapture;

}  // namespace servicestest
