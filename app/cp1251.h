// Windows-1251 texts written as readable UTF-8 literals in the source and
// converted at compile time: every text the program draws is a Windows-1251
// byte string, but the Cyrillic stays legible where it is written.
#pragma once

#include <cstddef>

// A converted text; bytes holds the Windows-1251 string and its terminator
// (and unused zero bytes after it, since Cyrillic letters take two UTF-8
// bytes but one Windows-1251 byte).
template <std::size_t N>
struct Cp1251Text {
  char bytes[N];
  constexpr const char* c_str() const { return bytes; }
};

// ASCII stays as it is; U+0410..U+044F become 0xC0..0xFF, Ё and ё 0xA8 and
// 0xB8. Any other character is a compile error (the throw is never reached at
// run time, the conversion runs only in constant evaluation).
template <std::size_t N>
consteval Cp1251Text<N> cp1251(const char8_t (&utf8)[N]) {
  Cp1251Text<N> text{};
  std::size_t out = 0;
  for (std::size_t in = 0; in < N && utf8[in] != 0;) {
    const unsigned lead = utf8[in];
    if (lead < 0x80) {
      text.bytes[out++] = static_cast<char>(lead);
      in += 1;
      continue;
    }
    if ((lead & 0xE0) != 0xC0 || in + 1 >= N) throw "only ASCII and Cyrillic letters convert";
    const unsigned code = ((lead & 0x1F) << 6) | (utf8[in + 1] & 0x3F);
    unsigned byte;
    if (code >= 0x410 && code <= 0x44F) {
      byte = 0xC0 + (code - 0x410);
    } else if (code == 0x401) {
      byte = 0xA8;
    } else if (code == 0x451) {
      byte = 0xB8;
    } else {
      throw "only ASCII and Cyrillic letters convert";
    }
    text.bytes[out++] = static_cast<char>(byte);
    in += 2;
  }
  return text;
}
