// The walls-off floor pass as the 3D view uses it.
#pragma once

class Floor;
class KRVSurface;

namespace render {

// Floor::draw with the choice of filling the rows above the floor (the
// horizon row and everything above it, or above firstRow) with 0, so that the
// target needs no clear before it. A ground texture without levels is never
// looked up; with fillAbove its rows are 0 as well. False when the target
// cannot be locked.
bool drawFloor(Floor& floor, KRVSurface* target, int firstRow, bool fillAbove);

}  // namespace render
