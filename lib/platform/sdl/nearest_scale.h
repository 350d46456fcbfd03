// A picture of 32-bit pixels scaled to another size with nearest sampling,
// row by row, so that the rows of one picture can be scaled on several
// threads at once. The sampling is the one SDL's nearest stretch uses
// between two surfaces of one format: steps of source/target in 16.16 fixed
// point, each position taken half a step in. No SDL here: the rule is tested
// against SDL's own stretch.
#pragma once

#include <cstdint>

namespace platform::sdl {

struct ScaledPicture {
  const uint8_t* from = nullptr;
  int fromPitch = 0;
  int fromWidth = 0;
  int fromHeight = 0;
  uint8_t* to = nullptr;  // the first pixel of the target rectangle
  int toPitch = 0;
  int toWidth = 0;
  int toHeight = 0;
};

// Rows [firstRow, endRow) of the target; rows are independent of each other.
void scaleNearestRows(const ScaledPicture& picture, int firstRow, int endRow);

}  // namespace platform::sdl
