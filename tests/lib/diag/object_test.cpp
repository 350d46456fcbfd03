// The reference count starts at 1; releaseRef deletes at 0 or less.
#include "lib/diag/object.h"

#include <gtest/gtest.h>

namespace {

class Probe : public KRVObject {
 public:
  explicit Probe(int* deletions) : deletions(deletions) {}
  ~Probe() override { ++*deletions; }
  int* deletions;
};

}  // namespace

TEST(Object, CountStartsAtOneAndDeletesAtZero) {
  int deletions = 0;
  auto* probe = new Probe(&deletions);
  EXPECT_EQ(probe->refCount, 1);
  probe->addRef();
  EXPECT_EQ(probe->refCount, 2);
  EXPECT_TRUE(probe->releaseRef());
  EXPECT_EQ(deletions, 0);
  EXPECT_EQ(probe->refCount, 1);
  EXPECT_FALSE(probe->releaseRef());
  EXPECT_EQ(deletions, 1);
}

TEST(Object, CountBelowZeroAlsoDeletes) {
  int deletions = 0;
  auto* probe = new Probe(&deletions);
  probe->refCount = 0;  // a holder that released one time too many
  EXPECT_FALSE(probe->releaseRef());
  EXPECT_EQ(deletions, 1);
}
