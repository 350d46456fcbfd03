// Standard error sent to /dev/null while an object of this type lives, for
// library calls whose failures are reported otherwise and whose own chatter
// would only confuse (video drivers probing for a display that is not there).
// Seam-internal: only lib/platform/sdl includes this.
#pragma once

namespace platform::sdl {

class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();

  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved = -1;  // a duplicate of the real standard error, or -1
};

}  // namespace platform::sdl
