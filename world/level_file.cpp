// The level reader: the text checked as UTF-8 lines, the header's keys, the
// grid and its border, the start; then the file read whole and parsed.
#include "world/level_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "lib/platform/i_file.h"

namespace level {
namespace {

constexpr char kMagic[] = "vantorel-level";
constexpr float kCellUnits = 1024.0f;
// Headings beyond this many radians are typing errors, not turns.
constexpr float kMostHeading = 1000.0f;
// Counted in bytes, so a name with accented letters reaches the limit with fewer characters. The
// fault texts spell out 200, and 1024 for the file name below, by hand: change the number and the
// text together.
constexpr size_t kMostNameBytes = 200;
constexpr size_t kMostFileNameBytes = 1024;

// A view into the caller's text without its line ending: nothing is copied and no zero byte
// follows, so the text must outlive the lines and reads must stop at `size`. `number` counts from
// 1.
struct Line {
  const char* text;
  size_t size;
  int number;
};

// A fault at a place; the first one found ends the read.
struct Fault {
  int line = 0;
  int column = 0;
  std::string what;
};

// Returns false so that a check can end its function with `return fail(...)`; the callers pass
// that false straight up, which is how the first fault stays the one told.
bool fail(Fault& fault, int line, int column, std::string what) {
  fault = Fault{line, column, std::move(what)};
  return false;
}

// Characters (not bytes) from the line's start to byte `at`, plus one.
int columnOf(const Line& line, size_t at) {
  int column = 1;
  for (size_t i = 0; i < at && i < line.size; ++i) {
    // UTF-8 continuation bytes have 10 as their top bits and are skipped. For "é=1" with at = 2,
    // the bytes are C3 A9: C3 counts, A9 does not, and the '=' gets column 2.
    if ((static_cast<unsigned char>(line.text[i]) & 0xC0) != 0x80) ++column;
  }
  return column;
}

// Makes a byte readable in a one-line fault: anything outside printable ASCII goes out as hex
// digits, so a raw control byte or half a UTF-8 sequence does not end up in the message.
std::string shown(unsigned char c) {
  if (c >= 0x21 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
  if (c == ' ') return "space";
  if (c == '\t') return "a tab";
  static const char kHex[] = "0123456789ABCDEF";
  // High four bits first: 0xA9 gives kHex[10] and kHex[9], "byte 0xA9".
  return std::string("byte 0x") + kHex[c >> 4] + kHex[c & 15];
}

// The length of the well-formed UTF-8 sequence at p (at most n bytes), 0
// when it is not one: no overlong forms, no surrogates, nothing above U+10FFFF.
size_t utf8Length(const unsigned char* p, size_t n) {
  // Reads p[0] unasked, so n must be at least 1; splitLines() calls it with i < size.
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  size_t length = 0;
  uint32_t point = 0;
  if ((c & 0xE0) == 0xC0) {
    length = 2;
    point = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3;
    point = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4;
    point = c & 0x07;
  } else {
    // A continuation byte with no lead before it (0x80 to 0xBF), or 0xF8 and above, which lead no
    // sequence.
    return 0;
  }
  // A sequence cut off by the end of the text; without this test the loop would read past it.
  if (n < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits. C3 A9: the lead leaves 3, then (3 << 6) | 0x29 = 0xE9.
    point = (point << 6) | (p[i] & 0x3F);
  }
  // The smallest code point that needs each length, indexed by the length itself. C0 80 decodes to
  // 0, below kLeast[2] = 0x80, and is refused as overlong.
  static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < kLeast[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

// Splits the text into lines (LF or CRLF), checking that it is UTF-8 text:
// no control characters but the tab, no carriage return but before a line
// feed.
bool splitLines(const char* text, size_t size, std::vector<Line>& lines, Fault& fault) {
  // Unsigned, because plain char may be signed and the comparisons with 0x20 and 0x80 would then
  // go wrong for bytes above 0x7F.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t begin = 0;
  int number = 1;
  size_t i = 0;
  while (i < size) {
    const unsigned char c = bytes[i];
    if (c == '\n') {
      size_t end = i;
      // The carriage return was stepped over below when its line feed was seen to follow; here it
      // is cut from the line, so CRLF and LF files give the same lines.
      if (end > begin && bytes[end - 1] == '\r') --end;
      lines.push_back(Line{text + begin, end - begin, number++});
      begin = ++i;
      continue;
    }
    // Looks one byte ahead: in "\r\r\n" the first return is followed by another return, not by a
    // line feed, and falls through to the fault.
    if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n') {
      ++i;
      continue;
    }
    if ((c < 0x20 && c != '\t') || c == 0x7F || c == '\r') {
      // A line made up for columnOf(), ending just before the bad byte, since the real end of the
      // line has not been found yet.
      const Line here{text + begin, i - begin, number};
      const std::string what = c == 0 ? "a zero byte: this is not a text file" : "control character " + shown(c);
      return fail(fault, number, columnOf(here, i - begin), what);
    }
    const size_t length = utf8Length(bytes + i, size - i);
    if (length == 0) {
      const Line here{text + begin, i - begin, number};
      return fail(fault, number, columnOf(here, i - begin), shown(c) + " is not UTF-8");
    }
    i += length;
  }
  // A last line without a line feed still counts. Text that does end in one adds no empty line,
  // because begin then equals size.
  if (begin < size) lines.push_back(Line{text + begin, size - begin, number});
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// [begin, end) of the line without blanks at either end.
void trim(const Line& line, size_t& begin, size_t& end) {
  while (begin < end && isBlank(line.text[begin])) ++begin;
  while (end > begin && isBlank(line.text[end - 1])) --end;
}

std::string slice(const Line& line, size_t begin, size_t end) { return std::string(line.text + begin, end - begin); }

// A float from the whole of [begin, end): plain decimal or exponent form.
bool parseNumber(const Line& line, size_t begin, size_t end, float& value) {
  const char* first = line.text + begin;
  const char* last = line.text + end;
  // from_chars takes a leading minus but no plus, so one plus is stepped over here: "+2" reads as
  // 2.
  if (first != last && *first == '+') ++first;
#if defined(__cpp_lib_to_chars)
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // ptr == last refuses trailing text such as "1.5x"; isfinite refuses "inf" and "nan", which
  // from_chars itself accepts.
  return ec == std::errc() && ptr == last && std::isfinite(value);
#else
  // A C++ library without the floating-point from_chars (the web page's):
  // strtof on the same text, held to what from_chars takes (no blanks, hex
  // or second sign first) and refusing what it finds out of range.
  if (first == last || *first == '+') return false;
  for (const char* at = first; at != last; ++at) {
    const char c = *at;
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return false;
  }
  // strtof needs a terminating zero, which the line's text does not have.
  const std::string text(first, last);
  char* stop = nullptr;
  // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
  // otherwise refuse a good number.
  errno = 0;
  value = std::strtof(text.c_str(), &stop);
  return stop == text.c_str() + text.size() && errno != ERANGE && std::isfinite(value);
#endif
}

// What the header lines said, kept until the grid is known. A line number of 0 means "not given";
// the same fields detect a key given twice and tell where it first stood.
struct Header {
  std::string name;
  int nameLine = 0;
  int startLine = 0;
  int startColumn = 0;
  float start[3] = {0.0f, 0.0f, 0.0f};
  int startColumns[3] = {0, 0, 0};
  int floorLine = 0;
  TextureName floor;
  // Per character code: its texture line, 0 when none.
  TextureName walls[128];
  int gridLine = 0;  // index into lines of the first row
};

// Fills `header.start` word by word, so a failed call can leave some of it written; that does no
// harm because the fault ends the read.
bool parseStart(const Line& line, size_t begin, size_t end, Header& header, Fault& fault) {
  int found = 0;
  size_t i = begin;
  while (i < end) {
    while (i < end && isBlank(line.text[i])) ++i;
    if (i == end) break;
    size_t j = i;
    while (j < end && !isBlank(line.text[j])) ++j;
    // Tested before the word is parsed, so a fourth word is reported as one too many even when it
    // is not a number.
    if (found == 3) return fail(fault, line.number, columnOf(line, i), "'start' takes three numbers: X Y HEADING");
    float value = 0.0f;
    if (!parseNumber(line, i, j, value)) {
      return fail(fault, line.number, columnOf(line, i), "'" + slice(line, i, j) + "' is not a number");
    }
    header.start[found] = value;
    header.startColumns[found] = columnOf(line, i);
    ++found;
    i = j;
  }
  // Too few numbers: the column points just past the value, where the next one was expected.
  if (found != 3) return fail(fault, line.number, columnOf(line, end), "'start' takes three numbers: X Y HEADING");
  if (std::fabs(header.start[2]) > kMostHeading) {
    return fail(fault, line.number, header.startColumns[2], "the heading is in radians, within -1000 .. 1000");
  }
  return true;
}

// Takes the rest of the value as it stands, so a file name may hold blanks inside; whether the
// file exists is not asked here.
bool parseFileName(const Line& line, size_t begin, size_t end, const char* key, TextureName& into, Fault& fault) {
  if (begin == end) return fail(fault, line.number, columnOf(line, begin), std::string("'") + key + "' needs a file name");
  if (end - begin > kMostFileNameBytes) {
    return fail(fault, line.number, columnOf(line, begin), "file name longer than 1024 bytes");
  }
  into.file = slice(line, begin, end);
  into.line = line.number;
  into.column = columnOf(line, begin);
  return true;
}

std::string twice(const std::string& key, int firstLine) {
  return "'" + key + "' given twice (first on line " + std::to_string(firstLine) + ")";
}

// The lines between the first and "grid".
bool parseHeader(const std::vector<Line>& lines, Header& header, Fault& fault) {
  // Starts at 1 because parseAll() has already checked lines[0].
  for (size_t index = 1; index < lines.size(); ++index) {
    const Line& line = lines[index];
    size_t begin = 0;
    size_t end = line.size;
    trim(line, begin, end);
    if (begin == end || line.text[begin] == '#') continue;
    const std::string whole = slice(line, begin, end);
    // Compared before the search for '=', since this one line has none. Everything after it
    // belongs to parseGrid(), so later lines are not read as keys or comments.
    if (whole == "grid") {
      header.gridLine = static_cast<int>(index) + 1;
      return true;
    }
    // The first '=' splits the line, so "floor = a=b.bmp" names the file "a=b.bmp".
    size_t equals = begin;
    while (equals < end && line.text[equals] != '=') ++equals;
    if (equals == end) {
      return fail(fault, line.number, columnOf(line, begin), "expected 'key = value' or 'grid'");
    }
    size_t keyEnd = equals;
    while (keyEnd > begin && isBlank(line.text[keyEnd - 1])) --keyEnd;
    size_t valueBegin = equals + 1;
    trim(line, valueBegin, end);
    const std::string key = slice(line, begin, keyEnd);
    const int keyColumn = columnOf(line, begin);
    if (key == "name") {
      if (header.nameLine != 0) return fail(fault, line.number, keyColumn, twice(key, header.nameLine));
      if (end - valueBegin > kMostNameBytes) {
        return fail(fault, line.number, columnOf(line, valueBegin), "name longer than 200 bytes");
      }
      // Set even for an empty value; parseAll() goes by this line number and not by the text, so
      // "name =" gives an empty name instead of the file name.
      header.nameLine = line.number;
      header.name = slice(line, valueBegin, end);
    } else if (key == "start") {
      if (header.startLine != 0) return fail(fault, line.number, keyColumn, twice(key, header.startLine));
      if (!parseStart(line, valueBegin, end, header, fault)) return false;
      header.startLine = line.number;
      header.startColumn = columnOf(line, valueBegin);
    } else if (key == "floor") {
      if (header.floorLine != 0) return fail(fault, line.number, keyColumn, twice(key, header.floorLine));
      if (!parseFileName(line, valueBegin, end, "floor", header.floor, fault)) return false;
      header.floorLine = line.number;
    } else if (key.size() > 4 && key.compare(0, 4, "wall") == 0 && isBlank(key[4])) {
      size_t at = 4;
      while (at < key.size() && isBlank(key[at])) ++at;
      // Bytes serve as columns here because what comes before the code is "wall" and blanks, all
      // ASCII.
      const int codeColumn = keyColumn + static_cast<int>(at);
      // Counts bytes, so a character outside ASCII, two bytes or more, is refused here as well.
      if (key.size() - at != 1) {
        return fail(fault, line.number, codeColumn, "'wall' takes one character: 'wall C = FILE'");
      }
      const unsigned char c = static_cast<unsigned char>(key[at]);
      // Must come before the indexing below: a code that passes lies in 0x21 to 0x7E, inside the
      // 128 entries of `walls`.
      if (cellCode(c) == 0 || cellCode(c) == ' ') {
        return fail(fault, line.number, codeColumn, shown(c) + " cannot be a wall (open: '.' and space; not '#')");
      }
      TextureName& wall = header.walls[c];
      if (wall.line != 0) return fail(fault, line.number, keyColumn, twice(key, wall.line));
      if (!parseFileName(line, valueBegin, end, "wall", wall, fault)) return false;
      wall.code = static_cast<char>(c);
    } else if (key.empty()) {
      return fail(fault, line.number, keyColumn, "a key is missing before '='");
    } else {
      return fail(fault, line.number, keyColumn, "unknown key '" + key + "'");
    }
  }
  // The fault points at the line after the last one, where "grid" could have been added.
  const int after = lines.empty() ? 1 : lines.back().number + 1;
  return fail(fault, after, 1, "no 'grid' line: the rows of the level follow one");
}

bool parseGrid(const std::vector<Line>& lines, const Header& header, Level& level, Fault& fault) {
  size_t first = static_cast<size_t>(header.gridLine);
  size_t last = lines.size();
  // Blank lines at the end of the file are no rows.
  while (last > first && lines[last - 1].size == 0) --last;
  // gridLine is at least 2, so first - 1 is the "grid" line, used to place faults that concern the
  // grid as a whole.
  const int gridNumber = lines[first - 1].number;
  if (last == first) return fail(fault, gridNumber, 1, "the grid has no rows");
  const size_t rows = last - first;
  if (rows > static_cast<size_t>(kMaxSide)) {
    // The first row too many, which exists because rows is greater than kMaxSide.
    return fail(fault, lines[first + kMaxSide].number, 1, "more than 1024 rows");
  }
  size_t width = 0;
  for (size_t r = first; r < last; ++r) {
    const Line& line = lines[r];
    if (line.size > static_cast<size_t>(kMaxSide)) {
      // The row's size is tested before its characters, so an overlong row is told as such even if
      // it also holds an unknown character.
      return fail(fault, line.number, kMaxSide + 1, "row longer than 1024 cells");
    }
    for (size_t c = 0; c < line.size; ++c) {
      const unsigned char ch = static_cast<unsigned char>(line.text[c]);
      const char code = cellCode(ch);
      if (code == 0) {
        std::string what = "unknown character " + shown(ch);
        if (ch == '#') what += " in the grid (comments go above 'grid')";
        // Replaces the text with the byte's hex value, which would show just part of a character.
        if (ch >= 0x80) what = "unknown character: cells are ASCII";
        return fail(fault, line.number, static_cast<int>(c) + 1, what);
      }
      // A wall code needs a texture from a 'wall' line or a default one. nameTextures() relies on
      // this when it takes the default without a null test.
      if (code != ' ' && header.walls[ch].line == 0 && defaultWallTexture(code) == nullptr) {
        return fail(fault, line.number, static_cast<int>(c) + 1,
                    "unknown character " + shown(ch) + " (no 'wall " + static_cast<char>(ch) + " = FILE' line)");
      }
    }
    if (line.size > width) width = line.size;
  }
  if (width < static_cast<size_t>(kMinSide) || rows < static_cast<size_t>(kMinSide)) {
    return fail(fault, gridNumber, 1,
                "the grid is " + std::to_string(width) + " x " + std::to_string(rows) + " cells, at least 3 x 3");
  }
  // Starts out all open, so cells that a short row lacks stay ' '. With width 5, the row "11"
  // becomes "11   "; its last cell is on the border and the check below refuses it.
  std::string cells(width * rows, ' ');
  for (size_t r = 0; r < rows; ++r) {
    const Line& line = lines[first + r];
    for (size_t c = 0; c < line.size; ++c) cells[r * width + c] = cellCode(static_cast<unsigned char>(line.text[c]));
  }
  // The first open cell on the border, in reading order.
  for (size_t r = 0; r < rows; ++r) {
    // The first and last rows are looked at whole, the others only at their two ends.
    const bool edgeRow = r == 0 || r == rows - 1;
    for (size_t c = 0; c < width; ++c) {
      if (!edgeRow && c != 0 && c != width - 1) continue;
      if (cells[r * width + c] != ' ') continue;
      return fail(fault, lines[first + r].number, static_cast<int>(c) + 1,
                  "open cell on the border (row " + std::to_string(r) + ", column " + std::to_string(c) +
                      "): every border cell must be a wall");
    }
  }
  // Both sides are at most kMaxSide by now, so the narrowing loses nothing. The level is filled in
  // only after the last check of the grid.
  level.width = static_cast<int32_t>(width);
  level.height = static_cast<int32_t>(rows);
  level.cells = std::move(cells);
  return true;
}

bool placeStart(const Header& header, Level& level, Fault& fault) {
  if (header.startLine == 0) {
    // gridLine is used here as the line number of "grid", not as an index.
    return fail(fault, header.gridLine, 1, "no 'start' line: 'start = X Y HEADING' must come before 'grid'");
  }
  const float x = header.start[0];
  const float y = header.start[1];
  if (!(x >= 0.0f && x < static_cast<float>(level.width) && y >= 0.0f && y < static_cast<float>(level.height))) {
    return fail(fault, header.startLine, header.startColumn,
                "the start lies outside the grid of " + std::to_string(level.width) + " x " +
                    std::to_string(level.height) + " cells");
  }
  // From cells to world units: 1.5 becomes 1536, the middle of cell 1. The factor is a power of
  // two, so the product is exact.
  level.startX = x * kCellUnits;
  level.startY = y * kCellUnits;
  level.startHeading = header.start[2];
  if (!standsFree(level.cells.data(), level.width, level.height, kCellUnits, level.startX, level.startY)) {
    // The cast cuts towards zero, which equals rounding down because x and y were found not to be
    // negative.
    const int column = static_cast<int>(x);
    const int row = static_cast<int>(y);
    // standsFree() says only yes or no; looking at the start's own cell again tells a start inside
    // a wall from one too near to it.
    const bool wall = level.cells[static_cast<size_t>(row) * level.width + column] != ' ';
    return fail(fault, header.startLine, header.startColumn,
                wall ? "the start lies in a wall (row " + std::to_string(row) + ", column " + std::to_string(column) + ")"
                     : "the start lies too close to a wall: the camera keeps 0.05 cells from walls");
  }
  return true;
}

// Every wall code of the grid, in code order, then the floor.
void nameTextures(const Header& header, Level& level) {
  bool used[128] = {};
  // Cells hold results of cellCode(), below 0x7F, so the index stays within the 128 flags.
  for (const char c : level.cells) used[static_cast<unsigned char>(c)] = true;
  // Starting at 0x21 leaves out the space, which is open floor and needs no texture. A 'wall' line
  // for a code the grid does not use is dropped here too.
  for (int c = 0x21; c < 0x7F; ++c) {
    if (!used[c]) continue;
    TextureName name = header.walls[c];
    if (name.line == 0) name.file = defaultWallTexture(static_cast<char>(c));
    // A default has no 'wall' line to set its code, and a code left at 0 would be taken for the
    // floor by Game::useLevel().
    name.code = static_cast<char>(c);
    level.textures.push_back(name);
  }
  TextureName floor = header.floor;
  if (header.floorLine == 0) floor.file = kDefaultFloorTexture;
  floor.code = 0;
  level.textures.push_back(floor);
}

bool parseAll(const char* text, size_t size, const std::string& fileName, Level& level, Fault& fault) {
  if (size > kMaxFileBytes) {
    return fail(fault, 1, 1, "larger than 2 MiB (" + std::to_string(size) + " bytes)");
  }
  // Copied before the byte order mark is skipped, so `level.source` keeps the bytes exactly as
  // they came in.
  const std::string source(text, size);
  if (size >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF) {
    text += 3;
    size -= 3;
  }
  std::vector<Line> lines;
  if (!splitLines(text, size, lines, fault)) return false;
  if (lines.empty()) return fail(fault, 1, 1, "empty file: line 1 must be 'vantorel-level 1'");
  {
    const Line& first = lines[0];
    size_t begin = 0;
    size_t end = first.size;
    trim(first, begin, end);
    const std::string magic = slice(first, begin, end);
    const size_t length = sizeof kMagic - 1;
    // compare() fails for a line shorter than the word, so magic[length] is reached only when it
    // exists. "vantorel-levels 1" has an 's' there and is refused.
    if (magic.compare(0, length, kMagic) != 0 || (magic.size() > length && !isBlank(magic[length]))) {
      return fail(fault, 1, 1, "not a level file: line 1 must be 'vantorel-level 1'");
    }
    size_t at = length;
    while (at < magic.size() && isBlank(magic[at])) ++at;
    const std::string number = magic.substr(at);
    int version = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), version);
    // The number must fill the rest of the line: "1.0" stops at the point, and a value too large
    // for int comes back as an error, so both are bad versions and not newer ones.
    if (number.empty() || ec != std::errc() || ptr != number.data() + number.size() || version < 1) {
      return fail(fault, 1, static_cast<int>(begin + at) + 1, "bad format version '" + number + "'");
    }
    if (version > kFormatVersion) {
      return fail(fault, 1, static_cast<int>(begin + at) + 1,
                  "format version " + number + " is newer than this program's " + std::to_string(kFormatVersion));
    }
  }
  Header header;
  if (!parseHeader(lines, header, fault)) return false;
  if (!parseGrid(lines, header, level, fault)) return false;
  // The start is told after the grid it stands in.
  if (!placeStart(header, level, fault)) return false;
  // Nothing after this point can fail; the level is complete when true is returned.
  level.name = header.nameLine != 0 ? header.name : fileName;
  nameTextures(header, level);
  level.source = source;
  level.fileName = fileName;
  return true;
}

}  // namespace

const char* defaultWallTexture(char code) {
  switch (code) {
    case '1': return "bricks_regular.bmp";
    case '2': return "bricks_graffity.bmp";
    case '3': return "bricks_copyright.bmp";
    default: return nullptr;
  }
}

// The one rule for grid characters, shared by the 'wall' key and the grid. Both '.' and space
// become ' ', so later code compares with a single open value.
char cellCode(unsigned char c) {
  if (c == '.' || c == ' ') return ' ';
  if (c > 0x20 && c < 0x7F && c != '#') return static_cast<char>(c);
  return 0;
}

std::string faultLine(const std::string& fileName, int line, int column, const std::string& what) {
  return fileName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
}

bool parseLevel(const char* text, size_t size, const std::string& fileName, Level& out, std::string& fault) {
  // Filled apart from `out` and moved over only on success, which is what leaves the caller's
  // level as it was after a fault.
  Level level;
  Fault found;
  if (!parseAll(text, size, fileName, level, found)) {
    fault = faultLine(fileName, found.line, found.column, found.what);
    return false;
  }
  out = std::move(level);
  return true;
}

bool readLevelFile(const std::string& path, Level& out, std::string& fault) {
  std::string contents;
  std::string reason;
  switch (platform::readSmallFile(path.c_str(), kMaxFileBytes, contents, reason)) {
    case platform::SmallFileRead::kRead: break;
    case platform::SmallFileRead::kMissing: fault = faultLine(path, 1, 1, "no such file"); return false;
    case platform::SmallFileRead::kDirectory: fault = faultLine(path, 1, 1, "a folder, not a level file"); return false;
    case platform::SmallFileRead::kNotRegular:
      fault = faultLine(path, 1, 1, "not a regular file (a FIFO, a device or a socket), not read");
      return false;
    case platform::SmallFileRead::kUnreadable: fault = faultLine(path, 1, 1, "cannot read: " + reason); return false;
    case platform::SmallFileRead::kTooLarge: fault = faultLine(path, 1, 1, "larger than 2 MiB"); return false;
  }
  if (!parseLevel(contents.data(), contents.size(), path, out, fault)) return false;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // Set after parseLevel(), which replaces the whole of `out` and with it any earlier folder. If
  // the absolute path cannot be had, the folder stays empty and useLevel() takes texture names as
  // written.
  out.folder = error ? std::string() : absolute.parent_path().string();
  return true;
}

// `cells` must hold width * height codes. placeStart() calls it in world units, with cells of
// 1024.
bool standsFree(const char* cells, int32_t width, int32_t height, float cellSize, float x, float y) {
  if (cells == nullptr) return false;
  // Written so that NaN counts as outside as well.
  if (!(x >= 0.0f && x < static_cast<float>(width) * cellSize && y >= 0.0f && y < static_cast<float>(height) * cellSize)) {
    return false;
  }
  int32_t cx = static_cast<int32_t>(std::floor(x / cellSize));
  int32_t cy = static_cast<int32_t>(std::floor(y / cellSize));
  // Rounding of x / cellSize for a cell size that is not a power of two
  // must not take the index past the last cell.
  if (cx >= width) cx = width - 1;
  if (cy >= height) cy = height - 1;
  auto open = [&](int32_t column, int32_t row) { return cells[static_cast<size_t>(row) * width + column] == ' '; };
  if (!open(cx, cy)) return false;

  // The camera is a square of half-side m around the point.
  const float m = cellSize * 0.05f;
  // The neighbour column that the square reaches into, or cx itself. With cells of 1024, m is
  // 51.2: x = 1064.96 is 40.96 past the edge of cell 1, so nx is 0. As m is far below half a cell,
  // at most one side can be that near.
  int32_t nx = cx;
  if (x - static_cast<float>(cx) * cellSize < m) {
    nx = cx - 1;
  } else if (static_cast<float>(cx + 1) * cellSize - x < m) {
    nx = cx + 1;
  }
  int32_t ny = cy;
  if (y - static_cast<float>(cy) * cellSize < m) {
    ny = cy - 1;
  } else if (static_cast<float>(cy + 1) * cellSize - y < m) {
    ny = cy + 1;
  }
  // Keeps the reads below inside the grid; it also makes the outer edge count as a wall.
  if (nx < 0 || nx >= width || ny < 0 || ny >= height) return false;
  // The diagonal cell is tested as well, because a corner of the square can reach into it while
  // both side cells are open. When nx is cx or ny is cy, some of the tests simply repeat.
  return open(nx, ny) && open(cx, ny) && open(nx, cy);
}

}  // namespace level
