// The pixels of a surface as a binary PPM (P6) file.
#pragma once

class KRVSurface;

// Writes the whole surface, widening each channel to 8 bits through its
// pixel format; false when the surface cannot be locked or the file written.
bool writePpm(KRVSurface* surface, const char* path);
