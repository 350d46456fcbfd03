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
  std::memset(out, 0, kHeaderBytes);
  std::memcpy(out + kMagicAt, kDemoMagic, sizeof kDemoMagic);
  writeU32(out + kVersionAt, kDemoVersion);
  writeU32(out + kHeaderSizeAt, kHeaderBytes);
  writeU32(out + kRecordSizeAt, kRecordBytes);
  writeU32(out + kFrameCountAt, frameCount);
  writeU64(out + kClockStartAt, static_cast<uint64_t>(start.clockStart));
  writeU16(out + kWidthAt, static_cast<uint16_t>(start.width));
  writeU16(out + kHeightAt, static_cast<uint16_t>(start.height));
  for (const StartSetting& setting : kStartSettings) out[setting.offset] = static_cast<uint8_t>(start.*setting.member);
}

DemoWriter::~DemoWriter() { discard(); }

bool DemoWriter::open(const char* path, const DemoStart& start) {
  discard();
  this->path = path;
  frames = 0;
  records = 0;
  writeFailed = false;
  damaged = false;
  if (!file.create(path)) {
    errorSink.report("%s: cannot create the demo file: %s", path, platform::lastFileErrorText());
    return false;
  }
  uint8_t header[kHeaderBytes];
  encodeHeader(start, 0, header);
  if (!file.writeAt(0, header, sizeof header)) {
    errorSink.report("%s: cannot write the demo file: %s", path, platform::lastFileErrorText());
    discard();
    return false;
  }
  end = static_cast<int64_t>(kHeaderBytes);
  buffer.reserve(16 * kRecordBytes);
  return true;
}

bool DemoWriter::rewriteStart(const DemoStart& start) {
  if (!file.isOpen() || writeFailed || frames != 0) return false;
  uint8_t header[kHeaderBytes];
  encodeHeader(start, 0, header);
  return writeAt(0, header, sizeof header);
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

bool DemoWriter::addFrame(int64_t stepNanoseconds, int32_t mouseX, const DemoMessage* messages, size_t count) {
  if (!file.isOpen() || writeFailed) return false;
  // Values past the reader's limits are held at them, so the file stays
  // readable; a walk never comes near them.
  if (count > kMaxMessagesPerFrame) count = kMaxMessagesPerFrame;
  if (stepNanoseconds < 0) stepNanoseconds = 0;
  if (stepNanoseconds > kMaxStepNanoseconds) stepNanoseconds = kMaxStepNanoseconds;
  if (mouseX > kMaxMouseMotion) mouseX = kMaxMouseMotion;
  if (mouseX < -kMaxMouseMotion) mouseX = -kMaxMouseMotion;
  if (records + count + 1 > kMaxRecords) {
    return fail(("the demo is full (" + std::to_string(kMaxRecords) + " records)").c_str());
  }
  buffer.assign((count + 1) * kRecordBytes, 0);
  uint8_t* record = buffer.data();
  record[0] = kFrameRecord;
  writeU16(record + 2, static_cast<uint16_t>(count));
  writeU32(record + 4, static_cast<uint32_t>(mouseX));
  writeU64(record + 8, static_cast<uint64_t>(stepNanoseconds));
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
  records += count + 1;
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
