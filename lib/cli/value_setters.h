// The setters of the option tables: each reads one kind of value whole (no
// sign where none is allowed, no spaces, nothing after it), checks its range
// and stores it only when all of it is good. The readers beneath them are
// here too, for a setter of a program's own.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "lib/cli/command_line.h"

namespace cli {

// A flag: sets target to true.
Setter flag(bool& target);

// A file or folder name: any text but the empty one.
Setter path(std::string& target);

// A decimal whole number in [low, high]; a '-' only when low is negative.
Setter integer(int& target, int low, int high);

// A finite decimal number.
Setter real(float& target);

// "X,Y": two finite decimal numbers.
Setter realPair(float& x, float& y);

// "WxH": two whole numbers, each in [low, high].
Setter size(int& width, int& height, int low, int high);

// One of words; target gets its index.
Setter choice(int& target, std::initializer_list<const char*> words);

// Whole numbers separated by commas, each in its own range: the first
// `required` must be there, the rest may be left off and then take `absent`.
struct ListField {
  int* target;
  int low;
  int high;
  int absent = 0;
};
Setter integerList(std::vector<ListField> fields, size_t required);

// The readers: each reads from text and sets end to what follows; false when
// there is no such value at text.
bool readInteger(const char* text, const char*& end, int low, int high, int& value);
bool readReal(const char* text, const char*& end, float& value);
// A whole "WxH" (nothing after it).
bool readSize(const char* text, int low, int high, int& width, int& height);

}  // namespace cli
