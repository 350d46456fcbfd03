// KRVErrorSink: the holder of the last failure message. Every failing library
// operation reports one message here and returns false.
#pragma once

#include <cstdarg>

#include "lib/diag/object.h"

#define KRV_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))

class KRVErrorSink : public KRVObject {
 public:
  // Room for 2047 characters and the terminator; longer messages are cut.
  static constexpr int kBufferSize = 2048;

  KRVErrorSink() = default;
  ~KRVErrorSink() override;

  void report(const char* format, ...) KRV_PRINTF_FORMAT(2, 3);
  void reportV(const char* format, va_list arguments) KRV_PRINTF_FORMAT(2, 0);

  // The last message, or "Unknown Error" (reported once, so that it becomes
  // the message) when nothing was reported. Valid until the next report.
  const char* lastMessage();

  char* message = nullptr;
};

// The one sink of the program, the fourth of the five globals.
extern KRVErrorSink errorSink;
