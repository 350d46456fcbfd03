// The error sink keeps the last message, answers "Unknown Error" when there
// is none, and cuts messages that do not fit its buffer.
#include "lib/diag/error_sink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(ErrorSink, UnknownErrorIsReportedOnceAndThenKept) {
  KRVErrorSink sink;
  EXPECT_EQ(sink.message, nullptr);
  EXPECT_STREQ(sink.lastMessage(), "Unknown Error");
  const char* first = sink.message;
  ASSERT_NE(first, nullptr);
  // The second call finds the message it made and reports nothing new.
  EXPECT_STREQ(sink.lastMessage(), "Unknown Error");
  EXPECT_EQ(sink.message, first);
}

TEST(ErrorSink, SecondReportWins) {
  KRVErrorSink sink;
  sink.report("Could not open file : %s", "a.bmp");
  sink.report("Could not create surface, when loading image : %i,%i", 3, 4);
  EXPECT_STREQ(sink.lastMessage(), "Could not create surface, when loading image : 3,4");
}

TEST(ErrorSink, LongMessageIsCutAt2047Characters) {
  KRVErrorSink sink;
  const std::string longText(5000, 'x');
  sink.report("%s!", longText.c_str());
  ASSERT_NE(sink.message, nullptr);
  EXPECT_EQ(std::strlen(sink.message), 2047u);
  EXPECT_EQ(std::string(sink.message), std::string(2047, 'x'));

  const std::string exact(2047, 'y');
  sink.report("%s", exact.c_str());
  EXPECT_EQ(std::string(sink.lastMessage()), exact);
}
