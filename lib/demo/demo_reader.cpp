// The demo reader: the header, then the records one by one, each field
// checked against its range.
#include "lib/demo/demo_reader.h"

#include <cstdio>
#include <cstring>

#include "lib/demo/demo_bytes.h"
#include "lib/diag/error_sink.h"
#include "lib/platform/i_window.h"

namespace demo {
namespace {

bool fail(std::string& problem, std::string text) {
  problem = std::move(text);
  return false;
}

bool setting(const uint8_t* bytes, size_t offset, int32_t limit, const char* name, int32_t& value,
             std::string& problem) {
  value = bytes[offset];
  if (value > limit) return fail(problem, std::string("bad ") + name + " " + std::to_string(value));
  return true;
}

bool parseHeader(const uint8_t* bytes, size_t size, DemoStart& start, uint32_t& frameCount, std::string& problem) {
  if (size < sizeof kDemoMagic || std::memcmp(bytes, kDemoMagic, sizeof kDemoMagic) != 0) {
    return fail(problem, "not a demo file (wrong magic word)");
  }
  if (size < kHeaderBytes) return fail(problem, "truncated header");
  const uint32_t version = readU32(bytes + 8);
  if (version > kDemoVersion) {
    return fail(problem, "format version " + std::to_string(version) + " is newer than this program's " +
                             std::to_string(kDemoVersion));
  }
  if (version == 0) return fail(problem, "bad format version 0");
  if (readU32(bytes + 12) != kHeaderBytes) return fail(problem, "bad header size " + std::to_string(readU32(bytes + 12)));
  if (readU32(bytes + 16) != kRecordBytes) return fail(problem, "bad record size " + std::to_string(readU32(bytes + 16)));
  frameCount = readU32(bytes + 20);
  start.clockStart = readI64(bytes + 24);
  start.width = readU16(bytes + 32);
  start.height = readU16(bytes + 34);
  if (!isDemoDisplayMode(start.width, start.height)) {
    return fail(problem, "display mode " + std::to_string(start.width) + "x" + std::to_string(start.height) +
                             " is not one of the six");
  }
  int32_t smooth = 0;
  int32_t extra = 0;
  int32_t flip = 0;
  if (!setting(bytes, 36, 2, "mipMode", start.mipMode, problem) ||
      !setting(bytes, 37, 3, "bilinearMode", start.bilinearMode, problem) ||
      !setting(bytes, 38, 1, "smoothMotion", smooth, problem) ||
      !setting(bytes, 39, 1, "wallsEnabled", start.wallsEnabled, problem) ||
      !setting(bytes, 40, 1, "collisionEnabled", start.collisionEnabled, problem) ||
      !setting(bytes, 41, 1, "helpVisible", start.helpVisible, problem) ||
      !setting(bytes, 42, 1, "extraBuffering", extra, problem) || !setting(bytes, 43, 1, "flipMode", flip, problem)) {
    return false;
  }
  start.smoothMotion = smooth != 0;
  start.extraBuffering = extra != 0;
  start.flipMode = flip != 0;
  return true;
}

bool parseMessage(const uint8_t* record, size_t frame, DemoMessage& message, std::string& problem) {
  const std::string where = "frame " + std::to_string(frame) + ": ";
  if (record[0] != kMessageRecord) return fail(problem, where + "expected a message record");
  message.message = readU32(record + 4);
  message.wParam = readU32(record + 8);
  message.lParam = readU32(record + 12);
  if (!isDemoMessage(message.message)) {
    return fail(problem, where + "unknown message " + std::to_string(message.message));
  }
  if (message.message == platform::WM_ACTIVATE) {
    if (message.wParam > platform::WA_CLICKACTIVE) {
      return fail(problem, where + "bad activation state " + std::to_string(message.wParam));
    }
  } else if (message.wParam > 255) {
    return fail(problem, where + "key code " + std::to_string(message.wParam) + " above 255");
  }
  return true;
}

bool parseFrame(const uint8_t* record, size_t frame, DemoFrame& out, std::string& problem) {
  const std::string where = "frame " + std::to_string(frame) + ": ";
  if (record[0] != kFrameRecord) return fail(problem, where + "expected a frame record");
  out.messageCount = readU16(record + 2);
  out.mouseX = readI32(record + 4);
  out.stepNanoseconds = readI64(record + 8);
  if (out.stepNanoseconds < 0) return fail(problem, where + "negative time step");
  if (out.stepNanoseconds > kMaxStepNanoseconds) return fail(problem, where + "time step longer than a day");
  if (out.mouseX > kMaxMouseMotion || out.mouseX < -kMaxMouseMotion) {
    return fail(problem, where + "mouse motion " + std::to_string(out.mouseX) + " out of range");
  }
  if (out.messageCount > kMaxMessagesPerFrame) {
    return fail(problem, where + std::to_string(out.messageCount) + " messages, more than a drain delivers");
  }
  return true;
}

}  // namespace

bool parseDemo(const uint8_t* bytes, size_t size, Demo& demo, std::string& problem) {
  demo = Demo{};
  uint32_t frameCount = 0;
  if (!parseHeader(bytes, size, demo.start, frameCount, problem)) return false;
  const size_t body = size - kHeaderBytes;
  if (body % kRecordBytes != 0) return fail(problem, "truncated (the last record is cut)");
  const size_t records = body / kRecordBytes;
  // Every frame takes at least one record: a count above that cannot match.
  if (frameCount > records) {
    return fail(problem, "truncated (" + std::to_string(frameCount) + " frames announced, " +
                             std::to_string(records) + " records present)");
  }
  demo.frames.reserve(frameCount);
  size_t index = 0;
  const uint8_t* record = bytes + kHeaderBytes;
  while (index < records) {
    DemoFrame frame;
    if (!parseFrame(record + index * kRecordBytes, demo.frames.size(), frame, problem)) return false;
    ++index;
    if (frame.messageCount > records - index) {
      return fail(problem, "truncated (frame " + std::to_string(demo.frames.size()) + " lacks its messages)");
    }
    frame.firstMessage = static_cast<uint32_t>(demo.messages.size());
    for (uint32_t m = 0; m < frame.messageCount; ++m, ++index) {
      DemoMessage message;
      if (!parseMessage(record + index * kRecordBytes, demo.frames.size(), message, problem)) return false;
      demo.messages.push_back(message);
    }
    demo.frames.push_back(frame);
  }
  if (demo.frames.size() != frameCount) {
    return fail(problem, "frame count " + std::to_string(frameCount) + " does not match the " +
                             std::to_string(demo.frames.size()) + " frames present");
  }
  return true;
}

bool readDemoFile(const char* path, Demo& demo) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    errorSink.report("%s: cannot open the demo file", path);
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (readError) {
    errorSink.report("%s: cannot read the demo file", path);
    return false;
  }
  std::string problem;
  if (!parseDemo(bytes.data(), bytes.size(), demo, problem)) {
    errorSink.report("%s: %s", path, problem.c_str());
    return false;
  }
  return true;
}

}  // namespace demo
