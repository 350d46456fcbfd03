// The built-in level grid. A space is open floor; '1', '2' and '3' are walls
// with the regular, graffiti and copyright brick textures.
#include "world/level_layout.h"

namespace level {

const char kLayout[] =
    "1111111111111111111111111111111111111111"
    "1                                      1"
    "11 1111111 111111 111                  1"
    "1                  1  11111            1"
    "1                  2                   1"
    "1      1     1     1                   1"
    "1                  1111 1111111111111111"
    "1                  1       1           1"
    "1      1     1     1       1           1"
    "1                  1       1           1"
    "1                  1       1           1"
    "1      1     1     111 1 111   11 111111"
    "1                  1           1       1"
    "1                  1111111111111       1"
    "1      1     1     1                   1"
    "1                  1                   1"
    "1                  1                   1"
    "1      1     1     1                   1"
    "1                  1                   1"
    "1113111111111111111111111111111111111111";

// Twenty rows of exactly 40 characters and the terminator; a row of the wrong
// length shifts every cell after it.
static_assert(sizeof(kLayout) == kColumns * kRows + 1, "the layout must be 40 x 20 cells");

}  // namespace level
