// Window tests need a real X server (scripts/test runs them under xvfb-run);
// elsewhere they skip themselves.
#pragma once

#include <string>

// Why the window tests cannot run here, or empty when they can.
std::string WhyNoXDisplay();
