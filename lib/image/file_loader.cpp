// Whole-file loading through the C standard streams in binary mode. Only
// regular files are read: the seam opens them, and refuses FIFOs,
// directories and devices without blocking.
#include "lib/image/file_loader.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "lib/diag/error_sink.h"
#include "lib/platform/i_file.h"

KRVFileData::~KRVFileData() { std::free(bytes); }

void KRVFileData::allocate(int32_t byteCount) {
  // malloc(0) may answer null; an empty buffer needs no memory at all.
  uint8_t* buffer = nullptr;
  if (byteCount > 0) buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(byteCount)));
  setBuffer(buffer, buffer != nullptr ? byteCount : 0);
}

void KRVFileData::setBuffer(uint8_t* buffer, int32_t byteCount) {
  std::free(bytes);
  bytes = buffer;
  size = byteCount;
}

void KRVFileData::getBuffer(uint8_t** buffer, int32_t* byteCount) const {
  if (buffer != nullptr) *buffer = bytes;
  if (byteCount != nullptr) *byteCount = size;
}

int32_t KRVFileSize(std::FILE* stream) {
  const long remembered = std::ftell(stream);
  if (remembered < 0 || std::fseek(stream, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(stream);
  std::fseek(stream, remembered, SEEK_SET);
  // A size that a signed 32-bit count cannot hold is no size at all: -1.
  if (end < 0 || end > INT32_MAX) return -1;
  return static_cast<int32_t>(end);
}

KRVFileData* KRVFileLoader::open(const char* fileName) {
  failure.clear();
  if (fileName == nullptr) {
    failure = "no file name";
    errorSink.report("Could not open file : %s", "(null)");
    return nullptr;
  }
  // From here on the name is the path in the loader's folder.
  const std::string path = resolve(fileName);
  fileName = path.c_str();
  std::FILE* stream = platform::openRegularFileForReading(fileName);
  if (stream == nullptr) {
    failure = platform::lastFileErrorText();
    errorSink.report("Could not open file : %s", fileName);
    return nullptr;
  }
  // Files of 2^31 bytes or more (and streams without a size) cannot be held.
  const int32_t size = KRVFileSize(stream);
  if (size < 0) {
    std::fclose(stream);
    failure = "no size below 2 GiB";
    errorSink.report("Could not open file : %s", fileName);
    return nullptr;
  }

  auto* data = new (std::nothrow) KRVFileData;
  if (data == nullptr) {
    std::fclose(stream);
    return nullptr;
  }
  data->allocate(size);
  if (size > 0 && data->bytes == nullptr) {
    data->releaseRef();
    std::fclose(stream);
    return nullptr;
  }

  // A short read shrinks the size to what arrived, so that no byte the file
  // did not give is ever decoded.
  size_t got = 0;
  if (size > 0 && std::fseek(stream, 0, SEEK_SET) == 0) {
    got = std::fread(data->bytes, 1, static_cast<size_t>(size), stream);
  }
  data->size = static_cast<int32_t>(got);
  std::fclose(stream);
  return data;
}

KRVFileData* KRVLoadFile(const char* fileName) { return fileLoader.open(fileName); }
