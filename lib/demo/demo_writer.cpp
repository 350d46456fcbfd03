// The demo writer: the header, then each frame's records appended and the
// frame count rewritten in place, in a new version of the file that closing
// renames into the file's place.
#include "lib/demo/demo_writer.h"

#include <cstring>
#include <string>

#include "lib/demo/demo_bytes.h"
#include "lib/diag/error_sink.h"
#include "lib/platform/i_file.h"

namespace demo {

void encodeHeader(const DemoStart& start, uint32_t frameCount, uint8_t out[kHeaderBytes]) {
  const size_t headerBytes = headerBytesOf(start.version);
  std::memset(out, 0, kHeaderBytes);
  std::memcpy(out + kMagicAt, kDemoMagic, sizeof kDemoMagic);
  writeU32(out + kVersionAt, start.version);
  writeU32(out + kHeaderSizeAt, static_cast<uint32_t>(headerBytes));
  writeU32(out + kRecordSizeAt, kRecordBytes);
  writeU32(out + kFrameCountAt, frameCount);
  writeU64(out + kClockStartAt, static_cast<uint64_t>(start.clockStart));
  writeU16(out + kWidthAt, static_cast<uint16_t>(start.width));
  writeU16(out + kHeightAt, static_cast<uint16_t>(start.height));
  for (const StartSetting& setting : kStartSettings) out[setting.offset] = static_cast<uint8_t>(start.*setting.member);
  if (start.version < 2) return;
  out[kStartModeAt] = start.desktopMode ? kStartsInTheDesktopMode : kStartsInAFixedMode;
  writeU32(out + kMouseSensitivityAt, static_cast<uint32_t>(start.mouseSensitivity));
  writeU16(out + kPadDeadZoneAt, static_cast<uint16_t>(start.padDeadZone));
  for (size_t i = 0; i < kDemoKeyCount; ++i) out[kDemoKeys[i].offset] = start.keys[i];
  if (start.version < 3) return;
  uint32_t fovBits = 0;
  std::memcpy(&fovBits, &start.fov, sizeof fovBits);
  writeU32(out + kFovAt, fovBits);
}

namespace {

// A start this writer can write, and the reader will read back: a known
// version, and from version 2 on controls the reader accepts. False with the
// fault in problem.
bool writableStart(const DemoStart& start, std::string& problem) {
  if (headerBytesOf(start.version) == 0) {
    problem = "no demo format version " + std::to_string(start.version);
    return false;
  }
  if (!checkStartMode(start, problem)) return false;
  if (start.version == 1) {
    // Version 1 has no place for the controls: it plays with the defaults.
    const DemoStart defaults;
    if (start.mouseSensitivity != defaults.mouseSensitivity || start.padDeadZone != defaults.padDeadZone ||
        start.keys != defaults.keys) {
      problem = "format version 1 holds only the default keys, mouse sensitivity and dead zone";
      return false;
    }
    return true;
  }
  if (start.version >= 3 && !checkFov(start.fov, problem)) return false;
  return checkControls(start, problem);
}

// The desktop size a start holds for the frames after it.
DesktopSize startSize(const DemoStart& start) {
  return start.desktopMode ? DesktopSize{start.width, start.height} : DesktopSize{};
}

}  // namespace

DemoWriter::~DemoWriter() { discard(); }

bool DemoWriter::open(const char* path, const DemoStart& start, const DemoLevel* startLevel) {
  discard();
  this->path = path;
  frames = 0;
  records = 0;
  writeFailed = false;
  damaged = false;
  version = start.version;
  lastPad = platform::GamepadState{};
  lastSize = startSize(start);
  std::string problem;
  if (!writableStart(start, problem)) {
    errorSink.report("%s: cannot record this start: %s", path, problem.c_str());
    return false;
  }
  if (!file.create(path)) {
    errorSink.report("%s: cannot create the demo file: %s", path, platform::lastFileErrorText());
    return false;
  }
  if (startLevel != nullptr && (version < 3 || !checkLevel(*startLevel, problem))) {
    if (version < 3) problem = "format version " + std::to_string(version) + " has no place for a level";
    errorSink.report("%s: cannot record this start: %s", path, problem.c_str());
    discard();
    return false;
  }
  buffer.reserve(16 * kRecordBytes);
  if (!writeStart(start, startLevel)) {
    errorSink.report("%s: cannot write the demo file: %s", path, platform::lastFileErrorText());
    discard();
    return false;
  }
  return true;
}

// The header and the start level, and the records after them cut off.
bool DemoWriter::writeStart(const DemoStart& start, const DemoLevel* startLevel) {
  uint8_t header[kHeaderBytes];
  encodeHeader(start, 0, header);
  if (startLevel != nullptr) header[kStartLevelAt] = 1;
  buffer.assign(header, header + headerBytesOf(version));
  if (startLevel != nullptr) encodeLevel(*startLevel, buffer);
  if (!file.writeAt(0, buffer.data(), buffer.size()) || !file.truncate(static_cast<int64_t>(buffer.size()))) return false;
  end = static_cast<int64_t>(buffer.size());
  records = (buffer.size() - headerBytesOf(version)) / kRecordBytes;
  return true;
}

bool DemoWriter::rewriteStart(const DemoStart& start, const DemoLevel* startLevel) {
  if (!file.isOpen() || writeFailed || frames != 0) return false;
  // The header keeps its size: the records start where they did.
  if (start.version != version) {
    return fail("cannot record this start: the format version cannot change once the demo is started");
  }
  std::string problem;
  if (!writableStart(start, problem)) return fail(("cannot record this start: " + problem).c_str());
  if (startLevel != nullptr && version < 3) return fail("cannot record this start: the format version has no place for a level");
  if (startLevel != nullptr && !checkLevel(*startLevel, problem)) {
    return fail(("cannot record the start level: " + problem).c_str());
  }
  if (!writeStart(start, startLevel)) {
    const std::string what = std::string("cannot write the demo file: ") + platform::lastFileErrorText();
    return fail(what.c_str());
  }
  lastSize = startSize(start);
  return true;
}

// Reports the failure and ends the demo at its last whole frame: bytes of a
// frame written only in part are cut off again.
bool DemoWriter::fail(const char* what) {
  errorSink.report("%s: %s; the recording ends after %u frames", path.c_str(), what, frames);
  writeFailed = true;
  if (!file.truncate(end)) damaged = true;
  return false;
}

bool DemoWriter::writeAt(int64_t offset, const uint8_t* bytes, size_t size) {
  if (file.writeAt(offset, bytes, size)) return true;
  const std::string what = std::string("cannot write the demo file: ") + platform::lastFileErrorText();
  return fail(what.c_str());
}

bool DemoWriter::addFrame(int64_t stepNanoseconds, int32_t mouseX, const DemoMessage* messages, size_t count,
                          const platform::GamepadState& pad, const DesktopSize& desktopSize, const DemoLevel* level) {
  if (!file.isOpen() || writeFailed) return false;
  // Values past the reader's limits are held at them, so the file stays
  // readable; a walk never comes near them.
  if (count > kMaxMessagesPerFrame) count = kMaxMessagesPerFrame;
  if (stepNanoseconds < 0) stepNanoseconds = 0;
  if (stepNanoseconds > kMaxStepNanoseconds) stepNanoseconds = kMaxStepNanoseconds;
  if (mouseX > kMaxMouseMotion) mouseX = kMaxMouseMotion;
  if (mouseX < -kMaxMouseMotion) mouseX = -kMaxMouseMotion;
  // The pad as the loop can take it: every state of all pads together is
  // one a pad record holds; anything else is a fault of the caller. The
  // presses are of this pass alone, beside the state.
  platform::GamepadState state = pad;
  state.pressed = 0;
  const bool padChanged = !(state == lastPad);
  if (padChanged) {
    std::string problem;
    if (version < 2) return fail("format version 1 has no place for a pad");
    if (!checkPadState(state, problem)) return fail(("cannot record the " + problem).c_str());
  }
  const bool pressed = pad.pressed != 0;
  if (pressed) {
    std::string problem;
    if (version < 3) return fail(("format version " + std::to_string(version) + " has no place for pad presses").c_str());
    if (!checkPadPresses(pad.pressed, problem)) return fail(("cannot record the " + problem).c_str());
  }
  // Likewise the size: one the reader holds, in a version that has a place for it.
  const bool sizeChanged = !desktopSize.none() && !(desktopSize == lastSize);
  if (sizeChanged) {
    std::string problem;
    if (version < 2) return fail("format version 1 has no place for a desktop size");
    if (!checkDesktopSize(desktopSize, problem)) return fail(("cannot record the " + problem).c_str());
  }
  if (level != nullptr) {
    std::string problem;
    if (version < 3) return fail("this format version has no place for a level");
    if (!checkLevel(*level, problem)) return fail(("cannot record the level: " + problem).c_str());
  }
  size_t levelRecords = 0;
  if (level != nullptr) {
    size_t payload = level->text.size();
    for (const DemoTexture& texture : level->textures) payload += 8 + texture.name.size();
    levelRecords = static_cast<size_t>(levelBlockRecords(static_cast<uint32_t>(payload)));
  }
  const size_t extraRecords = (padChanged ? 1 : 0) + (pressed ? 1 : 0) + (sizeChanged ? 1 : 0) + levelRecords;
  if (records + count + extraRecords + 1 > kMaxRecords) {
    return fail(("the demo is full (" + std::to_string(kMaxRecords) + " records)").c_str());
  }
  buffer.assign((count + extraRecords + 1) * kRecordBytes, 0);
  uint8_t* record = buffer.data();
  record[0] = kFrameRecord;
  record[1] = static_cast<uint8_t>((padChanged ? kPadRecordFollows : 0) | (pressed ? kPressRecordFollows : 0) |
                                   (sizeChanged ? kSizeRecordFollows : 0) | (level != nullptr ? kLevelFollows : 0));
  writeU16(record + 2, static_cast<uint16_t>(count));
  writeU32(record + 4, static_cast<uint32_t>(mouseX));
  writeU64(record + 8, static_cast<uint64_t>(stepNanoseconds));
  if (padChanged) {
    record += kRecordBytes;
    record[0] = kPadRecord;
    writeU16(record + 2, pad.buttons);
    for (int axis = 0; axis < platform::kPadAxisCount; ++axis) {
      writeU16(record + 4 + 2 * axis, static_cast<uint16_t>(pad.axes[axis]));
    }
  }
  if (pressed) {
    record += kRecordBytes;
    record[0] = kPressRecord;
    writeU16(record + 2, pad.pressed);
  }
  if (sizeChanged) {
    record += kRecordBytes;
    record[0] = kSizeRecord;
    writeU32(record + 4, static_cast<uint32_t>(desktopSize.width));
    writeU32(record + 8, static_cast<uint32_t>(desktopSize.height));
  }
  if (level != nullptr) {
    // The block is encoded into a buffer of its own, then put in its place.
    std::vector<uint8_t> block;
    encodeLevel(*level, block);
    record += kRecordBytes;
    std::memcpy(record, block.data(), block.size());
    record += block.size() - kRecordBytes;
  }
  for (size_t i = 0; i < count; ++i) {
    record += kRecordBytes;
    record[0] = kMessageRecord;
    writeU32(record + 4, messages[i].message);
    writeU32(record + 8, messages[i].wParam);
    writeU32(record + 12, messages[i].lParam);
  }
  // The records first, then the count that admits them: a demo cut between
  // the two writes holds one frame the count does not announce yet, which a
  // failure cuts off again.
  if (!writeAt(end, buffer.data(), buffer.size())) return false;
  uint8_t countBytes[4];
  writeU32(countBytes, frames + 1);
  if (!writeAt(kFrameCountAt, countBytes, sizeof countBytes)) return false;
  end += static_cast<int64_t>(buffer.size());
  records += count + extraRecords + 1;
  lastPad = state;
  if (sizeChanged) lastSize = desktopSize;
  ++frames;
  return true;
}

bool DemoWriter::close() {
  if (!file.isOpen()) return false;
  if (damaged) {
    errorSink.report("%s: the demo could not be cut back to a whole frame; the file is left as it was", path.c_str());
    discard();
    return false;
  }
  if (!file.putInPlace()) {
    errorSink.report("%s: cannot put the demo in place: %s; the file is left as it was", path.c_str(),
                     platform::lastFileErrorText());
    return false;
  }
  return true;
}

void DemoWriter::discard() { file.discard(); }

}  // namespace demo
