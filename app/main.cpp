// The process entry: hands over to the program's entry with this process's
// instance handle.
#include "app/entry.h"

int main() { return WinMain(platform::currentInstance(), nullptr, "", 1); }
