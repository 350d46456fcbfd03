// The Windows-1251 code page, in which every text of the program arrives.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::text {

// The Unicode character of a byte; 0x98, which the code page leaves
// undefined, gives U+FFFD.
uint32_t cp1251ToCodepoint(uint8_t byte);

// Re-encodes length bytes as UTF-8 into out (capacity bytes, terminator
// included); stops before a character that does not fit. The UTF-8 length.
size_t cp1251ToUtf8(const char* bytes, size_t length, char* out, size_t capacity);

}  // namespace platform::text
