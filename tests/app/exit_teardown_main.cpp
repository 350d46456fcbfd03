// The whole program on the headless back end, ended by Escape and then left
// to the process exit, as the real program is: the globals' destructors run
// after main returns and must find every service of the seam they use still
// alive. (Under AddressSanitizer a service torn down first shows up as a use
// after free.)
#include "app/entry.h"
#include "lib/platform/headless/headless_events.h"

int main() {
  platform::headless::setDrainHook([] { platform::headless::postKeyDown(27); });
  return WinMain(platform::currentInstance(), nullptr, "", 1);
}
