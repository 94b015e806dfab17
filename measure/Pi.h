// SPDX-License-Identifier: GPL-3.0-or-later
// π, for the measurement arithmetic, the simulated rooms and their tests:
// M_PI is POSIX, not standard C++, and MinGW does not define it.
#pragma once

namespace measure {

inline constexpr double kPi = 3.14159265358979323846;

}  // namespace measure
