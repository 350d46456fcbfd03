// A level file: its text read into a Level (the grid, the start, the names of
// the textures), every fault told as one line "FILE:LINE:COLUMN: what is
// wrong". A file is checked whole before anything of it is kept.
//
// The form, line by line:
//   vantorel-level 1
//   # comments and blank lines, then keys "key = value", each at most once:
//   name = TEXT            start = X Y HEADING (cells, cells, radians)
//   wall C = FILE          floor = FILE
//   grid
//   ROWS to the end of the file: '.' or space open, any other printable
//   ASCII character but '#' a wall; short rows are filled with open cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace level {

constexpr int kFormatVersion = 1;
constexpr int kMinSide = 3;
constexpr int kMaxSide = 1024;
constexpr size_t kMaxFileBytes = size_t{2} << 20;

// A texture the level names (or takes by default): the cell code it dresses
// (0 for the floor), its file name as written, and where it was named (line
// 0: a default the file did not name).
struct TextureName {
  char code = 0;
  std::string file;
  int line = 0;
  int column = 0;
};

struct Level {
  std::string name;
  // The start as the walk keeps it: world units (1024 to a cell) and radians.
  float startX = 0.0f;
  float startY = 0.0f;
  float startHeading = 0.0f;
  int32_t width = 0;
  int32_t height = 0;
  // Row after row, row 0 first; ' ' is open, anything else a wall.
  std::string cells;
  // Every wall code of the grid with its texture, then the floor (code 0).
  std::vector<TextureName> textures;
  // The file as it was read (the demo keeps it), and the name faults use.
  std::string source;
  std::string fileName;
  // The folder the file lies in, absolute; textures are looked up there
  // first. Empty for a level that came from elsewhere (a demo).
  std::string folder;
};

// The default texture of a wall code ('1', '2', '3'); none for the others.
const char* defaultWallTexture(char code);
constexpr const char* kDefaultFloorTexture = "ground.bmp";

// The cell code a grid character stands for: ' ' for open, the character
// for a wall, 0 for a character that is neither.
char cellCode(unsigned char c);

// Reads a level from text; fileName starts every fault line. False with the
// fault in `fault`, and `out` left as it was.
bool parseLevel(const char* text, size_t size, const std::string& fileName, Level& out, std::string& fault);

// Reads the file whole (a regular file of at most kMaxFileBytes), then
// parses it. False with the fault line; `out` left as it was.
bool readLevelFile(const std::string& path, Level& out, std::string& fault);

// The fault line "FILE:LINE:COLUMN: what".
std::string faultLine(const std::string& fileName, int line, int column, const std::string& what);

// Whether the camera may stand at (x, y) of a grid of width x height cells
// of cellSize units: inside the grid, in an open cell, and no wall or grid
// edge within 0.05 cells along either axis.
bool standsFree(const char* cells, int32_t width, int32_t height, float cellSize, float x, float y);

}  // namespace level
