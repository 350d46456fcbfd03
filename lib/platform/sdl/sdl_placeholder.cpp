// Placeholder until the SDL services land.
#include <SDL.h>
