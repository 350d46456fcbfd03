// The fuzz target over the whole image road: file bytes through
// KRVImageReader::extract and KRVImageReader::createSurface onto a headless
// 32-bit screen. Built with libFuzzer by run_fuzz.sh, and linked into the
// replay driver that the ordinary test build runs over the saved corpus.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Whether message is one that loading an image may end with.
bool isImageLoadingMessage(const char* message);
