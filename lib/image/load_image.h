// KRVLoadImage: an image file as a new user-memory surface in the pixel format
// of the screen, owned by the caller; none when the file cannot be loaded (the
// reason is in the error sink).
#pragma once

class KRVScreen;
class KRVSurface;

KRVSurface* KRVLoadImage(KRVScreen* screen, const char* fileName);
