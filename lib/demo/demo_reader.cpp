// The demo reader: the header, then the records one by one, each field
// checked against its range. A file is read in pieces of a few thousand
// records after its header and its size were checked, so that what the
// reader holds never exceeds what the header announces (and kMaxRecords).
#include "lib/demo/demo_reader.h"

#include <cstdio>
#include <cstring>

#include "lib/demo/demo_bytes.h"
#include "lib/diag/error_sink.h"
#include "lib/platform/i_file.h"
#include "lib/platform/i_window.h"

namespace demo {
namespace {

// Turns the bytes of a demo into a Demo, either from memory or from a file. Both ways take the
// same steps in the same order: parseHeader fills the start and yields the frame count, checkBody
// derives the number of records from the size, and a RecordParser is fed those records and then
// asked to finish. Each step relies on the one before, since the parser's reservations and
// subtractions are bounded by counts already checked. A fault travels up as text in problem along
// with a false result; only the file path turns it into a line for errorSink.
bool fail(std::string& problem, std::string text) {
  problem = std::move(text);
  return false;
}

// The header of the demo, or as much of it as the file has. The version is
// checked before anything else that follows it, against the newest version
// this reader knows: a later version may change everything after it.
bool parseHeader(const uint8_t* bytes, size_t size, uint32_t newestVersion, DemoStart& start, uint32_t& frameCount,
                 bool& startLevelFollows, std::string& problem) {
  startLevelFollows = false;
  if (size < sizeof kDemoMagic || std::memcmp(bytes + kMagicAt, kDemoMagic, sizeof kDemoMagic) != 0) {
    return fail(problem, "not a demo file (wrong magic word)");
  }
  // Version 1's header is the least any demo has, so the fields up to the frame count can be read
  // before the version's own size is known.
  if (size < headerBytesOf(1)) return fail(problem, "truncated header");
  const uint32_t version = readU32(bytes + kVersionAt);
  if (version > newestVersion) {
    return fail(problem, "format version " + std::to_string(version) + " is newer than this program's " +
                             std::to_string(newestVersion));
  }
  if (version == 0) return fail(problem, "bad format version 0");
  start.version = version;
  const size_t headerBytes = headerBytesOf(version);
  // The size is stated in the file as well as implied by the version; the two must agree, because
  // the records are looked for at headerBytesOf(version).
  if (readU32(bytes + kHeaderSizeAt) != headerBytes) {
    return fail(problem, "bad header size " + std::to_string(readU32(bytes + kHeaderSizeAt)));
  }
  // Needed a second time: a later version's header may be longer than the one tested above, and
  // its fields are read below.
  if (size < headerBytes) return fail(problem, "truncated header");
  if (readU32(bytes + kRecordSizeAt) != kRecordBytes) {
    return fail(problem, "bad record size " + std::to_string(readU32(bytes + kRecordSizeAt)));
  }
  frameCount = readU32(bytes + kFrameCountAt);
  // Tested here because RecordParser reserves room for this many frames at once.
  if (frameCount > kMaxRecords) {
    return fail(problem, std::to_string(frameCount) + " frames announced, more than a demo holds (" +
                             std::to_string(kMaxRecords) + " records)");
  }
  start.clockStart = readI64(bytes + kClockStartAt);
  start.width = readU16(bytes + kWidthAt);
  start.height = readU16(bytes + kHeightAt);
  // Version 1 never looked at the start mode's byte: it is reserved there.
  if (version >= 2) {
    const uint8_t mode = bytes[kStartModeAt];
    if (mode > kStartsInTheDesktopMode) return fail(problem, "bad start display mode " + std::to_string(mode));
    start.desktopMode = mode == kStartsInTheDesktopMode;
  }
  // Comes after the mode byte, as the check looks at the start as a whole. In version 1
  // desktopMode still has the value the caller's fresh Demo gave it.
  if (!checkStartMode(start, problem)) return false;
  for (const StartSetting& setting : kStartSettings) {
    const int32_t value = bytes[setting.offset];
    // The value comes from a single unsigned byte, so it cannot be negative and only the upper
    // limit needs a test.
    if (value > setting.limit) return fail(problem, std::string("bad ") + setting.name + " " + std::to_string(value));
    start.*setting.member = value;
  }
  if (version == 1) return true;  // the controls keep their defaults
  start.mouseSensitivity = static_cast<int32_t>(readU32(bytes + kMouseSensitivityAt));
  start.padDeadZone = readU16(bytes + kPadDeadZoneAt);
  for (size_t i = 0; i < kDemoKeyCount; ++i) start.keys[i] = bytes[kDemoKeys[i].offset];
  if (!checkControls(start, problem)) return false;
  if (version < 3) return true;  // the default field of view, the built-in level
  // Zero bytes there (a header that leaves the field unset) stand for the
  // default.
  const uint32_t fovBits = readU32(bytes + kFovAt);
  // Compares the bits, not the number: only four zero bytes count as unset. Anything else has to
  // pass checkFov.
  if (fovBits == 0) {
    start.fov = kDefaultFov;
  } else {
    std::memcpy(&start.fov, &fovBits, sizeof start.fov);
    if (!checkFov(start.fov, problem)) return false;
  }
  const uint8_t startLevel = bytes[kStartLevelAt];
  if (startLevel > 1) return fail(problem, "bad start level flag " + std::to_string(startLevel));
  // When set, the first record after the header is a level record instead of a frame record.
  startLevelFollows = startLevel == 1;
  return true;
}

// The records after the header, from the size alone: whole records, at
// least one per announced frame, no more than a demo holds.
bool checkBody(uint32_t frameCount, uint64_t bodyBytes, uint64_t& records, std::string& problem) {
  // Records have one fixed size, so any remainder means the last one is incomplete.
  if (bodyBytes % kRecordBytes != 0) return fail(problem, "truncated (the last record is cut)");
  records = bodyBytes / kRecordBytes;
  // Every frame takes at least one record: a count above that cannot match.
  if (frameCount > records) {
    return fail(problem, "truncated (" + std::to_string(frameCount) + " frames announced, " +
                             std::to_string(records) + " records present)");
  }
  // The announced frame count does not bound this: pads, presses, sizes, levels and messages take
  // records too, so few frames can still come with too many records.
  if (records > kMaxRecords) {
    return fail(problem, std::to_string(records) + " records, more than a demo holds (" +
                             std::to_string(kMaxRecords) + ")");
  }
  return true;
}

// Reads one message: the kind in byte 0, then three 32-bit values at 4, 8 and 12. What wParam may
// hold depends on the message, so the message is checked first; lParam is taken as it is.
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
    // The whole 32-bit value is compared, so a wParam with anything in its high word is refused as
    // well.
    if (message.wParam > platform::WA_CLICKACTIVE) {
      return fail(problem, where + "bad activation state " + std::to_string(message.wParam));
    }
  } else if (message.wParam > 255) {
    return fail(problem, where + "key code " + std::to_string(message.wParam) + " above 255");
  }
  return true;
}

// A frame record; flags receives which records come next (none in
// version 1, which never looked at its second byte; those of its version
// in the later ones).
bool parseFrame(const uint8_t* record, uint32_t version, size_t frame, DemoFrame& out, uint8_t& flags,
                std::string& problem) {
  const std::string where = "frame " + std::to_string(frame) + ": ";
  if (record[0] != kFrameRecord) return fail(problem, where + "expected a frame record");
  flags = 0;
  if (version >= 2) {
    // Masks away the flags this version knows; whatever is left is a fault. If a version knew only
    // 1 and 2, a byte of 5 would leave 4 and be refused. Ignoring the bit would make the record it
    // announces be read as something else.
    if ((record[1] & ~frameFlagsOf(version)) != 0) {
      return fail(problem, where + "bad flags " + std::to_string(record[1]));
    }
    flags = record[1];
  }
  out.messageCount = readU16(record + 2);
  out.mouseX = readI32(record + 4);
  out.stepNanoseconds = readI64(record + 8);
  if (out.stepNanoseconds < 0) return fail(problem, where + "negative time step");
  if (out.stepNanoseconds > kMaxStepNanoseconds) return fail(problem, where + "time step longer than a day");
  // Both bounds are compared directly, without taking an absolute value, which the lowest int32
  // does not have.
  if (out.mouseX > kMaxMouseMotion || out.mouseX < -kMaxMouseMotion) {
    return fail(problem, where + "mouse motion " + std::to_string(out.mouseX) + " out of range");
  }
  if (out.messageCount > kMaxMessagesPerFrame) {
    return fail(problem, where + std::to_string(out.messageCount) + " messages, more than a drain delivers");
  }
  return true;
}

// The buttons are at byte 2 and the axes follow from byte 4, two bytes each, so axis 2 is at byte
// 8. The presses are not part of this record; parsePad leaves them alone.
bool parsePad(const uint8_t* record, size_t frame, platform::GamepadState& state, std::string& problem) {
  const std::string where = "frame " + std::to_string(frame) + ": ";
  if (record[0] != kPadRecord) return fail(problem, where + "expected a pad record");
  state.buttons = readU16(record + 2);
  for (int axis = 0; axis < platform::kPadAxisCount; ++axis) {
    // The cast restores the sign: 0xFFFF is read as 65535 and becomes -1.
    state.axes[axis] = static_cast<int16_t>(readU16(record + 4 + 2 * axis));
  }
  std::string fault;
  // The checker's text knows nothing of the frame, so the place is put in front of it here.
  if (!checkPadState(state, fault)) return fail(problem, where + fault);
  return true;
}

// Takes the mask of pressed buttons from byte 2; feed stores it in the frame itself, not in a list
// of its own as it does pads and sizes.
bool parsePresses(const uint8_t* record, size_t frame, uint16_t& pressed, std::string& problem) {
  const std::string where = "frame " + std::to_string(frame) + ": ";
  if (record[0] != kPressRecord) return fail(problem, where + "expected a press record");
  pressed = readU16(record + 2);
  std::string fault;
  if (!checkPadPresses(pressed, fault)) return fail(problem, where + fault);
  return true;
}

bool parseSize(const uint8_t* record, size_t frame, DesktopSize& size, std::string& problem) {
  const std::string where = "frame " + std::to_string(frame) + ": ";
  if (record[0] != kSizeRecord) return fail(problem, where + "expected a size record");
  // Read as signed, so that a huge value is told as the negative one it is
  // rather than wrapped into range.
  size.width = readI32(record + 4);
  size.height = readI32(record + 8);
  std::string fault;
  if (!checkDesktopSize(size, fault)) return fail(problem, where + fault);
  return true;
}

// The records of a demo whose header and size were checked, fed in pieces.
// Frames beyond the announced count are still checked and counted, for the
// message, but not kept.
class RecordParser {
 public:
  RecordParser(Demo& demo, uint32_t frameCount, uint64_t records, bool startLevelFollows)
      : demo(demo), frameCount(frameCount), recordsLeft(records) {
    // Only announced frames are pushed, so the list never grows past this reservation.
    demo.frames.reserve(frameCount);
    levelPending = startLevelFollows;
    levelForStart = startLevelFollows;
  }

  // Takes each record according to what the earlier ones announced. The order of the branches is
  // the order in the file: after a frame record come its pad, presses, size, level and messages,
  // each optional. A frame with a pad and two messages thus takes four records, and the fifth must
  // be a frame again. The state lives in the members, so a piece may end between any two records.
  // On false, demo is left partly filled.
  bool feed(const uint8_t* bytes, size_t count, std::string& problem) {
    for (size_t i = 0; i < count; ++i, --recordsLeft) {
      const uint8_t* record = bytes + i * kRecordBytes;
      // Must be tested first: payload records are raw bytes with no kind byte of their own, so
      // only this count tells them from other records.
      if (levelBytesLeft > 0) {
        if (!takeLevelPayload(record, problem)) return false;
      } else if (padPending) {
        platform::GamepadState state;
        // The frame's own record has already raised framesSeen, so the records that belong to it
        // name framesSeen - 1.
        if (!parsePad(record, framesSeen - 1, state, problem)) return false;
        if (keeping) {
          // The index is taken before the push, when the size of the list is the position the new
          // state will get.
          demo.frames.back().padChange = static_cast<int32_t>(demo.pads.size());
          demo.pads.push_back(state);
        }
        padPending = false;
      } else if (pressPending) {
        uint16_t pressed = 0;
        if (!parsePresses(record, framesSeen - 1, pressed, problem)) return false;
        if (keeping) demo.frames.back().padPresses = pressed;
        pressPending = false;
      } else if (sizePending) {
        DesktopSize size;
        if (!parseSize(record, framesSeen - 1, size, problem)) return false;
        if (keeping) {
          demo.frames.back().sizeChange = static_cast<int32_t>(demo.sizes.size());
          demo.sizes.push_back(size);
        }
        sizePending = false;
      } else if (levelPending) {
        if (!takeLevelRecord(record, problem)) return false;
      } else if (messagesLeft == 0) {
        DemoFrame frame;
        uint8_t flags = 0;
        if (!parseFrame(record, demo.start.version, framesSeen, frame, flags, problem)) return false;
        const bool padFollows = (flags & kPadRecordFollows) != 0;
        const bool pressFollows = (flags & kPressRecordFollows) != 0;
        const bool sizeFollows = (flags & kSizeRecordFollows) != 0;
        const bool levelFollows = (flags & kLevelFollows) != 0;
        // recordsLeft still includes the current record, as the loop lowers it only after the
        // body. It is at least 1 here, so this cannot wrap.
        const uint64_t after = recordsLeft - 1;  // the records after this one
        if (padFollows && after < 1) {
          return fail(problem, "truncated (frame " + std::to_string(framesSeen) + " lacks its pad record)");
        }
        // The pad record comes first and uses up one of the records left, so with a pad two are
        // needed.
        if (pressFollows && after < (padFollows ? 2u : 1u)) {
          return fail(problem, "truncated (frame " + std::to_string(framesSeen) + " lacks its press record)");
        }
        const uint64_t extras = (padFollows ? 1 : 0) + (pressFollows ? 1 : 0) + (sizeFollows ? 1 : 0);
        if (sizeFollows && after < extras) {
          return fail(problem, "truncated (frame " + std::to_string(framesSeen) + " lacks its size record)");
        }
        // Asks only for the level record itself; how many payload records follow is not known
        // until takeLevelRecord reads it.
        if (levelFollows && after < extras + 1) {
          return fail(problem, "truncated (frame " + std::to_string(framesSeen) + " lacks its level)");
        }
        const uint64_t following = extras + (levelFollows ? 1 : 0);
        // The checks above guarantee that after is at least following, so the subtraction cannot
        // wrap. With 5 records left including this one, after is 4; a pad and a size take 2, so a
        // count of 3 messages is refused.
        if (frame.messageCount > after - following) {
          return fail(problem, "truncated (frame " + std::to_string(framesSeen) + " lacks its messages)");
        }
        // The messages of a kept frame are appended next to each other from here on, so this index
        // and messageCount are enough to find them.
        frame.firstMessage = static_cast<uint32_t>(demo.messages.size());
        messagesLeft = frame.messageCount;
        padPending = padFollows;
        pressPending = pressFollows;
        sizePending = sizeFollows;
        levelPending = levelFollows;
        levelForStart = false;
        // With 3 frames announced, frames 0 to 2 are kept and frame 3 is only checked.
        keeping = framesSeen < frameCount;
        // Pushed before its other records arrive, since they are filled in through frames.back().
        if (keeping) demo.frames.push_back(frame);
        ++framesSeen;
      } else {
        DemoMessage message;
        if (!parseMessage(record, framesSeen - 1, message, problem)) return false;
        if (keeping) demo.messages.push_back(message);
        --messagesLeft;
      }
    }
    return true;
  }

  // To be called once after the last record. Pads, presses, sizes and messages need no test here,
  // because feed accepts a frame only if they fit into the records left.
  bool finish(std::string& problem) {
    if (levelPending || levelBytesLeft > 0) {
      return fail(problem, "truncated (a level block is cut short)");
    }
    // Catches a count that is off in either direction. The lists are emptied so that no partial
    // demo is taken for a whole one; the start stays as it was read.
    if (framesSeen != frameCount) {
      demo.frames.clear();
      demo.messages.clear();
      demo.pads.clear();
      demo.sizes.clear();
      demo.levels.clear();
      demo.startLevel = -1;
      return fail(problem, "frame count " + std::to_string(frameCount) + " does not match the " +
                               std::to_string(framesSeen) + " frames present");
    }
    return true;
  }

 private:
  std::string levelWhere() const {
    return levelForStart ? std::string("start level: ") : "frame " + std::to_string(framesSeen - 1) + ": ";
  }

  bool takeLevelRecord(const uint8_t* record, std::string& problem) {
    if (record[0] != kLevelRecord) return fail(problem, levelWhere() + "expected a level record");
    const uint32_t payload = readU32(record + 4);
    // levelBlockRecords counts the level record too, hence the 1 taken off.
    const uint64_t payloadRecords = levelBlockRecords(payload) - 1;
    // The block and the messages of its frame must fit the records left;
    // nothing is kept of a payload larger than a level can be.
    if (payload == 0 || payload > kMaxLevelTextBytes + kMaxLevelTextures * (8 + kMaxLevelTextureName)) {
      return fail(problem, levelWhere() + "level of " + std::to_string(payload) + " bytes");
    }
    // By now the frame's pad, presses and size have been taken, so only messages can still follow
    // the level. With 10 records left including this one and 4 messages due, 5 payload records fit
    // and 6 do not.
    if (payloadRecords + messagesLeft > recordsLeft - 1) {
      return fail(problem, "truncated (" + levelWhere() + "the level is cut short)");
    }
    // Copied because it is needed again once the payload is complete, and by then the caller may
    // have overwritten its buffer with the next piece.
    std::memcpy(levelRecord, record, kRecordBytes);
    levelPayload.clear();
    levelPayload.reserve(static_cast<size_t>(payloadRecords * kRecordBytes));
    // Counts whole records, with any filling in the last one, so that it goes down in equal steps
    // and ends at exactly 0.
    levelBytesLeft = payloadRecords * kRecordBytes;
    levelPending = false;
    return true;
  }

  bool takeLevelPayload(const uint8_t* record, std::string& problem) {
    levelPayload.insert(levelPayload.end(), record, record + kRecordBytes);
    levelBytesLeft -= kRecordBytes;
    if (levelBytesLeft > 0) return true;
    DemoLevel level;
    std::string fault;
    // Decoded even when the frame is not kept, so that a faulty level is still refused.
    if (!decodeLevelPayload(levelRecord, levelPayload.data(), level, fault)) return fail(problem, levelWhere() + fault);
    levelPayload.clear();
    if (levelForStart) {
      // The index of the level about to be pushed; it replaces the -1 that stands for the built-in
      // level.
      demo.startLevel = static_cast<int32_t>(demo.levels.size());
      demo.levels.push_back(std::move(level));
    } else if (keeping) {
      demo.frames.back().levelChange = static_cast<int32_t>(demo.levels.size());
      demo.levels.push_back(std::move(level));
    }
    levelForStart = false;
    return true;
  }

  Demo& demo;
  uint32_t frameCount;
  // Includes the record being taken, until feed moves on to the next.
  uint64_t recordsLeft;
  uint64_t framesSeen = 0;
  uint32_t messagesLeft = 0;
  bool padPending = false;
  bool pressPending = false;
  bool sizePending = false;
  bool levelPending = false;
  bool levelForStart = false;
  uint64_t levelBytesLeft = 0;
  uint8_t levelRecord[kRecordBytes] = {};
  std::vector<uint8_t> levelPayload;
  bool keeping = false;
};

bool refuse(const char* path, const char* problem) {
  errorSink.report("%s: %s", path, problem);
  return false;
}

// Adds the text of the last file error noted, so a caller that failed in a stdio call must run
// noteFileError first, before anything else can change the system's error.
bool refuseWithReason(const char* path, const char* what) {
  errorSink.report("%s: %s: %s", path, what, platform::lastFileErrorText());
  return false;
}

// The stream's size in bytes, read from its end, left at the first record
// after a header of headerBytes; -1 when it has none.
long streamSize(std::FILE* file, size_t headerBytes) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  // Moves back from the end, which also undoes the header read: that may have gone past a short
  // header into the records.
  if (size < 0 || std::fseek(file, static_cast<long>(headerBytes), SEEK_SET) != 0) return -1;
  return size;
}

// Leaves closing the file and emptying a half-filled demo to readDemoFile, so it can return from
// anywhere.
bool readOpenDemo(std::FILE* file, const char* path, Demo& demo) {
  // As much as the largest header: a smaller one leaves records in the
  // buffer, read again after the header.
  uint8_t header[kHeaderBytes];
  // Fewer bytes than asked for is no error in itself; parseHeader judges by got whether the header
  // is complete.
  const size_t got = std::fread(header, 1, sizeof header, file);
  if (std::ferror(file) != 0) {
    platform::noteFileError();
    return refuseWithReason(path, "cannot read the demo file");
  }
  std::string problem;
  uint32_t frameCount = 0;
  bool startLevel = false;
  if (!parseHeader(header, got, kDemoVersion, demo.start, frameCount, startLevel, problem)) {
    return refuse(path, problem.c_str());
  }
  const size_t headerBytes = headerBytesOf(demo.start.version);
  const long size = streamSize(file, headerBytes);
  if (size < 0) {
    platform::noteFileError();
    return refuseWithReason(path, "cannot read the demo file");
  }
  uint64_t records = 0;
  if (!checkBody(frameCount, static_cast<uint64_t>(size) - headerBytes, records, problem)) {
    return refuse(path, problem.c_str());
  }
  // The parser's finish would refuse this too, but only as a level cut short.
  if (startLevel && records == 0) return refuse(path, "truncated (the start level is missing)");
  RecordParser parser(demo, frameCount, records, startLevel);
  constexpr size_t kPieceRecords = 4096;
  std::vector<uint8_t> piece(kPieceRecords * kRecordBytes);
  while (records > 0) {
    // 10000 records are read as 4096, 4096 and 1808. With no records the loop is skipped and
    // finish accepts the demo, as checkBody has let only a count of 0 through.
    const size_t want = records < kPieceRecords ? static_cast<size_t>(records) : kPieceRecords;
    const size_t read = std::fread(piece.data(), kRecordBytes, want, file);
    // The size was measured before, so a short read without a stream error means the file has
    // changed since.
    if (read != want) {
      if (std::ferror(file) != 0) {
        platform::noteFileError();
        return refuseWithReason(path, "cannot read the demo file");
      }
      return refuse(path, "truncated (the file became shorter while it was read)");
    }
    if (!parser.feed(piece.data(), read, problem)) return refuse(path, problem.c_str());
    records -= read;
  }
  if (!parser.finish(problem)) return refuse(path, problem.c_str());
  return true;
}

}  // namespace

bool parseDemo(const uint8_t* bytes, size_t size, Demo& demo, std::string& problem, uint32_t newestVersion) {
  // Also gives the fields an older version does not store their defaults, which parseHeader leaves
  // untouched.
  demo = Demo{};
  uint32_t frameCount = 0;
  bool startLevel = false;
  if (!parseHeader(bytes, size, newestVersion, demo.start, frameCount, startLevel, problem)) return false;
  const size_t headerBytes = headerBytesOf(demo.start.version);
  uint64_t records = 0;
  // parseHeader has refused any size below headerBytes, so the difference cannot wrap.
  if (!checkBody(frameCount, size - headerBytes, records, problem)) return false;
  if (startLevel && records == 0) return fail(problem, "truncated (the start level is missing)");
  RecordParser parser(demo, frameCount, records, startLevel);
  // The whole body goes in as one piece; finish runs only if every record was accepted.
  return parser.feed(bytes + headerBytes, static_cast<size_t>(records), problem) && parser.finish(problem);
}

bool readDemoFile(const char* path, Demo& demo) {
  demo = Demo{};
  std::FILE* file = platform::openRegularFileForReading(path);
  if (file == nullptr) return refuseWithReason(path, "cannot open the demo file");
  const bool read = readOpenDemo(file, path, demo);
  std::fclose(file);
  // Whatever was filled in before the fault is dropped, so the caller gets either a whole demo or
  // an empty one.
  if (!read) demo = Demo{};
  return read;
}

}  // namespace demo
