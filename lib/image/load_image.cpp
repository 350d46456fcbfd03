// KRVLoadImage: a BMP file as a user-memory surface of the screen.
#include "lib/image/load_image.h"

#include <new>

#include "lib/display/surface.h"
#include "lib/image/bmp_reader.h"
#include "lib/image/file_loader.h"

KRVSurface* KRVLoadImage(KRVScreen* screen, const char* fileName) {
  auto* reader = new (std::nothrow) KRVBmpReader;
  if (reader == nullptr) return nullptr;
  reader->setScreen(screen);
  reader->setSurfaceOptions(KRVST_USERMEMORY, 0);

  KRVFileData* data = KRVLoadFile(fileName);
  // createSurface is called with loaded data only. The reader's reference is given up on both
  // paths, so a file that could not be loaded leaves no reader behind.
  KRVSurface* surface = data != nullptr ? reader->createSurface(data) : nullptr;
  reader->releaseRef();
  return surface;
}
