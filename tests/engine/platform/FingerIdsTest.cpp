// The finger ids the desktop window and the browser's canvas give their touches.

#include "engine/platform/FingerIds.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(FingerIds, EachTouchKeepsTheLowestFreeIdAndTheMouseHoldsZero) {
  FingerIds fingers;
  EXPECT_EQ(fingers.idFor(501, true, false), 0);
  EXPECT_EQ(fingers.idFor(502, true, false), 1);
  EXPECT_EQ(fingers.idFor(501, true, false), 0) << "a known touch keeps its id";
  fingers.release(501);
  EXPECT_EQ(fingers.idFor(501, false, false), -1) << "an ended touch is not known any more";
  EXPECT_EQ(fingers.idFor(503, true, true), 2) << "0 is the pressed mouse's, 1 is still held";
  EXPECT_EQ(fingers.idFor(504, true, false), 0) << "the lowest free id once the mouse is up";
  EXPECT_EQ(fingers.idFor(999, false, false), -1);
}

}  // namespace
}  // namespace engine
