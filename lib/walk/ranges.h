// The ranges of the walk's settings that more than one layer holds a value
// of: the settings file and the command line check them, the demo header
// stores them, the main loop cycles through them. Each is written here once.
#pragma once

#include <cstdint>

namespace walk {

// The MIP-mapping modes (off, 1, 2) and the bilinear modes (off, on, mmx,
// mmx-2) the keys M and L cycle through.
inline constexpr int32_t kMipModeCount = 3;
inline constexpr int32_t kBilinearModeCount = 4;

// A setting kept in thousandths: its range and its default.
struct ThousandthsRange {
  int32_t minimum;
  int32_t maximum;
  int32_t byDefault;
};
// Mouse counts are multiplied by this before they turn the view: 0.01 to 100, 1 unless set.
inline constexpr ThousandthsRange kMouseSensitivity{10, 100000, 1000};
// How far a pad's stick may rest off its centre, as a part of its reach: 0 to 0.9, 0.2 unless set.
inline constexpr ThousandthsRange kPadDeadZone{0, 900, 200};

// The desktop mode's field of view across a 4:3 screen, in thousandths of a
// degree: 40 to 120, by default the 4:3 modes' own (2 atan 1/2, 53.13).
inline constexpr ThousandthsRange kFieldOfView{40000, 120000, 53130};

}  // namespace walk
