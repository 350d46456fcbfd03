// The display services' row slices (scaling and copying a frame while it is
// presented) run on the threads that draw the frames.
#pragma once

// From now on presents share their slices out to the renderer's pool; off:
// back to one thread.
void shareSlicesWithThePool(bool on);
