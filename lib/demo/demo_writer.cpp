// The demo writer: the header, then each frame's records appended and the
// frame count rewritten in place.
#include "lib/demo/demo_writer.h"

#include <cstring>

#include "lib/demo/demo_bytes.h"
#include "lib/diag/error_sink.h"

namespace demo {

void encodeHeader(const DemoStart& start, uint32_t frameCount, uint8_t out[kHeaderBytes]) {
  std::memset(out, 0, kHeaderBytes);
  std::memcpy(out, kDemoMagic, sizeof kDemoMagic);
  writeU32(out + 8, kDemoVersion);
  writeU32(out + 12, kHeaderBytes);
  writeU32(out + 16, kRecordBytes);
  writeU32(out + 20, frameCount);
  writeU64(out + 24, static_cast<uint64_t>(start.clockStart));
  writeU16(out + 32, static_cast<uint16_t>(start.width));
  writeU16(out + 34, static_cast<uint16_t>(start.height));
  out[36] = static_cast<uint8_t>(start.mipMode);
  out[37] = static_cast<uint8_t>(start.bilinearMode);
  out[38] = start.smoothMotion ? 1 : 0;
  out[39] = static_cast<uint8_t>(start.wallsEnabled);
  out[40] = static_cast<uint8_t>(start.collisionEnabled);
  out[41] = static_cast<uint8_t>(start.helpVisible);
  out[42] = start.extraBuffering ? 1 : 0;
  out[43] = start.flipMode ? 1 : 0;
}

DemoWriter::~DemoWriter() { close(); }

bool DemoWriter::open(const char* path, const DemoStart& start) {
  close();
  this->path = path;
  frames = 0;
  failed = false;
  file = std::fopen(path, "wb");
  if (file == nullptr) {
    errorSink.report("%s: cannot create the demo file", path);
    return false;
  }
  uint8_t header[kHeaderBytes];
  encodeHeader(start, 0, header);
  if (!writeAt(0, header, sizeof header)) {
    close();
    return false;
  }
  end = static_cast<long>(kHeaderBytes);
  buffer.reserve(16 * kRecordBytes);
  return true;
}

bool DemoWriter::rewriteStart(const DemoStart& start) {
  if (file == nullptr || failed || frames != 0) return false;
  uint8_t header[kHeaderBytes];
  encodeHeader(start, 0, header);
  return writeAt(0, header, sizeof header);
}

bool DemoWriter::writeAt(long offset, const uint8_t* bytes, size_t size) {
  if (std::fseek(file, offset, SEEK_SET) != 0 || std::fwrite(bytes, 1, size, file) != size ||
      std::fflush(file) != 0) {
    errorSink.report("%s: cannot write the demo file", path.c_str());
    failed = true;
    return false;
  }
  return true;
}

bool DemoWriter::addFrame(int64_t stepNanoseconds, int32_t mouseX, const DemoMessage* messages, size_t count) {
  if (file == nullptr || failed) return false;
  // Values past the reader's limits are held at them, so the file stays
  // readable; a walk never comes near them.
  if (count > kMaxMessagesPerFrame) count = kMaxMessagesPerFrame;
  if (stepNanoseconds < 0) stepNanoseconds = 0;
  if (stepNanoseconds > kMaxStepNanoseconds) stepNanoseconds = kMaxStepNanoseconds;
  if (mouseX > kMaxMouseMotion) mouseX = kMaxMouseMotion;
  if (mouseX < -kMaxMouseMotion) mouseX = -kMaxMouseMotion;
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
  // The records first, then the count that admits them: a file cut between
  // the two writes holds one frame the count does not announce yet.
  if (!writeAt(end, buffer.data(), buffer.size())) return false;
  end += static_cast<long>(buffer.size());
  uint8_t countBytes[4];
  writeU32(countBytes, frames + 1);
  if (!writeAt(20, countBytes, sizeof countBytes)) return false;
  ++frames;
  return true;
}

bool DemoWriter::close() {
  if (file == nullptr) return !failed;
  const bool closed = std::fclose(file) == 0;
  file = nullptr;
  if (!closed && !failed) {
    errorSink.report("%s: cannot write the demo file", path.c_str());
    failed = true;
  }
  return !failed;
}

}  // namespace demo
