// The built-in level: 40 columns by 20 rows of cell codes, row 0 first.
#pragma once

namespace level {

constexpr int kColumns = 40;
constexpr int kRows = 20;

// 800 cell characters and the terminating zero.
extern const char kLayout[kColumns * kRows + 1];

}  // namespace level
