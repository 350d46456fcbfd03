// The checks of the demo layout shared by the reader and the writer.
#include "lib/demo/demo_format.h"

#include <cstring>
#include <string>

#include "lib/demo/demo_bytes.h"
#include "lib/platform/i_window.h"
#include "lib/walk/display_modes.h"
#include "lib/walk/key_rules.h"

namespace demo {

// displayModeOfSize gives the index of the mode with this size, and a negative index means that no
// mode has it.
bool isDemoDisplayMode(int width, int height) { return walk::displayModeOfSize(width, height) >= 0; }

// Checks each side first and the memory second, so a size can be in range and still be refused.
// 8192 x 8192 takes 3 x 8192 x 8192 x 4 bytes, 768 MiB, and passes, while 16384 x 16384 takes 3072
// MiB and does not. On success problem is left untouched.
bool checkDesktopSize(const DesktopSize& size, std::string& problem) {
  const auto inRange = [](int side) { return side >= kMinDesktopSide && side <= kMaxDesktopSide; };
  const std::string name = "desktop size " + std::to_string(size.width) + "x" + std::to_string(size.height);
  if (!inRange(size.width) || !inRange(size.height)) {
    problem = name + " out of range (" + std::to_string(kMinDesktopSide) + " to " + std::to_string(kMaxDesktopSide) +
              " each)";
    return false;
  }
  // The product starts as a 64-bit number because the largest sides give 3221225472 bytes, more
  // than an int holds.
  const int64_t bytes = int64_t{kFramesPerDesktopSize} * size.width * size.height * 4;
  if (bytes <= kMaxDesktopFrameBytes) return true;
  // Rounds up, so that a size just over the limit does not read as equal to it: 9460 x 9460 is
  // reported as 1025 MiB, more than 1024 MiB.
  const auto mebibytes = [](int64_t count) { return std::to_string((count + (int64_t{1} << 20) - 1) >> 20); };
  problem = name + " takes " + mebibytes(bytes) + " MiB of frames, more than " + mebibytes(kMaxDesktopFrameBytes) +
            " MiB";
  return false;
}

// The two kinds of start are held to different rules: a desktop start may have any size
// checkDesktopSize accepts, a fixed start only a size from the mode table.
bool checkStartMode(const DemoStart& start, std::string& problem) {
  if (start.desktopMode) {
    if (start.version < 2) {
      problem = "format version 1 starts in one of the six display modes only";
      return false;
    }
    return checkDesktopSize(DesktopSize{start.width, start.height}, problem);
  }
  if (isDemoDisplayMode(start.width, start.height)) return true;
  problem = "display mode " + std::to_string(start.width) + "x" + std::to_string(start.height) +
            " is not one of the six";
  return false;
}

// Mouse motion and pad input are not among these, as they travel in the frame, pad and press
// records.
bool isDemoMessage(uint32_t message) {
  return message == platform::WM_KEYDOWN || message == platform::WM_KEYUP || message == platform::WM_SYSKEYDOWN ||
         message == platform::WM_SYSKEYUP || message == platform::WM_ACTIVATE;
}

// Stops at the first fault, so problem names one only; the key rules come last and are left to
// walk::checkKeys, which fills problem itself.
bool checkControls(const DemoStart& start, std::string& problem) {
  if (start.mouseSensitivity < kMinMouseSensitivity || start.mouseSensitivity > kMaxMouseSensitivity) {
    problem = "bad mouse sensitivity " + std::to_string(start.mouseSensitivity) + " (thousandths, " +
              std::to_string(kMinMouseSensitivity) + " to " + std::to_string(kMaxMouseSensitivity) + ")";
    return false;
  }
  if (start.padDeadZone < 0 || start.padDeadZone > kMaxPadDeadZone) {
    problem = "bad pad dead zone " + std::to_string(start.padDeadZone) + " (thousandths, 0 to " +
              std::to_string(kMaxPadDeadZone) + ")";
    return false;
  }
  return walk::checkKeys(start.keys.data(), static_cast<int>(start.keys.size()), problem);
}

bool checkPadState(const platform::GamepadState& state, std::string& problem) {
  // Shifting the valid bits out leaves only those beyond the last button, so any remainder is a
  // fault.
  if (state.buttons >> platform::kPadButtonCount != 0) {
    problem = "pad buttons " + std::to_string(state.buttons) + " beyond the last button";
    return false;
  }
  // Starts at the left trigger because the sticks may be negative; this relies on the triggers
  // being the last axes in the enum.
  for (int axis = platform::kPadTriggerLeft; axis < platform::kPadAxisCount; ++axis) {
    if (state.axes[axis] < 0) {
      problem = "pad trigger at " + std::to_string(state.axes[axis]) + ", below its rest";
      return false;
    }
  }
  return true;
}

bool checkPadPresses(uint16_t pressed, std::string& problem) {
  // A pass without presses has no press record, its frame flag being clear, so an empty one is
  // refused.
  if (pressed == 0) {
    problem = "a press record without a press";
    return false;
  }
  if (pressed >> platform::kPadButtonCount != 0) {
    problem = "pad presses " + std::to_string(pressed) + " beyond the last button";
    return false;
  }
  return true;
}

}  // namespace demo

namespace demo {

bool checkFov(float fov, std::string& problem) {
  if (fov >= kMinFov && fov <= kMaxFov) return true;  // false for NaN too
  // The range is written out in the text, so it has to be changed together with kMinFov and
  // kMaxFov.
  problem = "field of view " + std::to_string(fov) + " out of range (40 to 120 degrees)";
  return false;
}

bool checkLevel(const DemoLevel& level, std::string& problem) {
  if (level.text.empty() || level.text.size() > kMaxLevelTextBytes) {
    problem = "level text of " + std::to_string(level.text.size()) + " bytes (1 to 2 MiB)";
    return false;
  }
  if (level.textures.empty() || level.textures.size() > kMaxLevelTextures) {
    problem = std::to_string(level.textures.size()) + " level textures (1 to " + std::to_string(kMaxLevelTextures) + ")";
    return false;
  }
  bool seen[128] = {};
  for (const DemoTexture& texture : level.textures) {
    const uint8_t c = texture.code;
    const bool wallCode = c > 0x20 && c < 0x7F && c != '#' && c != '.';
    // The order of the tests matters: seen has 128 entries and a code can be up to 255, so the
    // code is proved to be 0 or a wall code before it is used as an index. Code 200 is refused
    // without seen being read.
    if ((c != 0 && !wallCode) || seen[c]) {
      problem = "bad level texture code " + std::to_string(c);
      return false;
    }
    seen[c] = true;
    if (texture.name.empty() || texture.name.size() > kMaxLevelTextureName) {
      problem = "level texture name of " + std::to_string(texture.name.size()) + " bytes (1 to 1024)";
      return false;
    }
    for (const char ch : texture.name) {
      // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
      // control characters, refusing names in UTF-8.
      if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) {
        problem = "control character in a level texture name";
        return false;
      }
    }
    // 0 x 0: the texture could not be loaded when the demo was recorded.
    const bool missing = texture.width == 0 && texture.height == 0;
    // Only 0 x 0 is exempt; 0 x 64 is refused like any other side out of range.
    if (!missing && (texture.width < 1 || texture.width > kMaxLevelTextureSide || texture.height < 1 ||
                     texture.height > kMaxLevelTextureSide)) {
      problem = "level texture size " + std::to_string(texture.width) + "x" + std::to_string(texture.height) +
                " out of range (1 to 32768 each)";
      return false;
    }
  }
  if (!seen[0]) {
    problem = "a level without its floor texture";
    return false;
  }
  return true;
}

// Appends the block to out, keeping what is there. The level must already satisfy checkLevel,
// since the counts and name lengths are narrowed to 16 bits here unchecked.
void encodeLevel(const DemoLevel& level, std::vector<uint8_t>& out) {
  size_t payload = level.text.size();
  for (const DemoTexture& texture : level.textures) payload += 8 + texture.name.size();
  const size_t start = out.size();
  // One level record plus the payload rounded up to whole records. A text of 100 bytes and one
  // texture named in 5 make 100 + 8 + 5 = 113 bytes, thus 1 + 8 records.
  const size_t records = 1 + (payload + kRecordBytes - 1) / kRecordBytes;
  // The zero fill supplies the reserved bytes and the padding, which are not written below. The
  // record pointer is taken after this, as growing may move the buffer.
  out.resize(start + records * kRecordBytes, 0);
  uint8_t* record = out.data() + start;
  record[0] = kLevelRecord;
  record[1] = level.keepCamera ? kKeepCamera : 0;
  writeU32(record + 4, static_cast<uint32_t>(payload));
  writeU16(record + 8, static_cast<uint16_t>(level.textures.size()));
  writeU32(record + 12, static_cast<uint32_t>(level.text.size()));
  uint8_t* at = record + kRecordBytes;
  for (const DemoTexture& texture : level.textures) {
    at[0] = texture.code;
    writeU16(at + 2, texture.width);
    writeU16(at + 4, texture.height);
    writeU16(at + 6, static_cast<uint16_t>(texture.name.size()));
    std::memcpy(at + 8, texture.name.data(), texture.name.size());
    at += 8 + texture.name.size();
  }
  std::memcpy(at, level.text.data(), level.text.size());
}

// The payload must be readable up to its size rounded up to whole records, because the padding is
// read too. The level is reset first and filled along the way, so after false it may be partly
// filled.
bool decodeLevelPayload(const uint8_t* record, const uint8_t* payload, DemoLevel& level, std::string& problem) {
  level = DemoLevel{};
  if ((record[1] & ~kKeepCamera) != 0 || record[2] != 0 || record[3] != 0 || record[10] != 0 || record[11] != 0) {
    problem = "bad level record";
    return false;
  }
  level.keepCamera = (record[1] & kKeepCamera) != 0;
  const uint32_t payloadBytes = readU32(record + 4);
  const uint32_t count = readU16(record + 8);
  const uint32_t textBytes = readU32(record + 12);
  // A text longer than the payload would make the subtraction below wrap to a huge size.
  if (count == 0 || count > kMaxLevelTextures || textBytes == 0 || textBytes > kMaxLevelTextBytes ||
      textBytes > payloadBytes) {
    problem = "bad level record";
    return false;
  }
  size_t at = 0;
  const size_t texturesEnd = payloadBytes - textBytes;
  for (uint32_t i = 0; i < count; ++i) {
    // The position never passes texturesEnd, so this difference cannot wrap. With 113 payload
    // bytes and 100 of text, texturesEnd is 13; a first entry with a 5-byte name uses all of it,
    // and a second is refused here.
    if (texturesEnd - at < 8) {
      problem = "level textures cut short";
      return false;
    }
    const uint8_t* entry = payload + at;
    DemoTexture texture;
    texture.code = entry[0];
    texture.width = readU16(entry + 2);
    texture.height = readU16(entry + 4);
    const size_t nameBytes = readU16(entry + 6);
    // At least 8 bytes are known to remain, so taking off the entry's fixed part cannot wrap
    // either.
    if (entry[1] != 0 || texturesEnd - at - 8 < nameBytes) {
      problem = "level textures cut short";
      return false;
    }
    texture.name.assign(reinterpret_cast<const char*>(entry + 8), nameBytes);
    level.textures.push_back(std::move(texture));
    at += 8 + nameBytes;
  }
  // Bytes left between the last entry and the text would otherwise be dropped unnoticed, and the
  // level would not be written back the same.
  if (at != texturesEnd) {
    problem = "level textures do not end where the text begins";
    return false;
  }
  level.text.assign(reinterpret_cast<const char*>(payload + at), textBytes);
  // The padding of the last record is zero, so that a level is written back byte for byte.
  const size_t padded = (payloadBytes + kRecordBytes - 1) / kRecordBytes * kRecordBytes;
  for (size_t i = payloadBytes; i < padded; ++i) {
    if (payload[i] != 0) {
      problem = "level block padding is not zero";
      return false;
    }
  }
  // The steps above prove only the layout; codes, duplicates, name lengths, texture sizes and the
  // floor are checked here.
  return checkLevel(level, problem);
}

}  // namespace demo
