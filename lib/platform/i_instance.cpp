// The one module instance of this process. Its only job is to be a stable,
// non-null handle that the window service can key its class registrations on.
#include "lib/platform/i_types.h"

namespace platform {

struct ModuleInstance {
  int tag;
};

namespace {
ModuleInstance processInstance{1};
}

InstanceHandle currentInstance() { return &processInstance; }

}  // namespace platform
