// The error sink: formats a report into a fixed buffer and keeps a heap copy.
#include "lib/diag/error_sink.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

KRVErrorSink::~KRVErrorSink() { std::free(message); }

void KRVErrorSink::report(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  reportV(format, arguments);
  va_end(arguments);
}

void KRVErrorSink::reportV(const char* format, va_list arguments) {
  char buffer[kBufferSize];
  const int written = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  if (written < 0) buffer[0] = '\0';  // an encoding error leaves an empty message

  std::free(message);
  const size_t length = std::strlen(buffer);
  message = static_cast<char*>(std::malloc(length + 1));
  // Without memory no message is kept; lastMessage then answers "Unknown Error".
  if (message != nullptr) std::memcpy(message, buffer, length + 1);
}

const char* KRVErrorSink::lastMessage() {
  if (message == nullptr) report("Unknown Error");
  return message != nullptr ? message : "Unknown Error";
}
