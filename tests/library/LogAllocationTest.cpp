// A log record nobody reads allocates nothing: the game builds one for each game and ad event and drops it.
// Allocations are counted by a replaced global operator new, in an executable of its own so that only the
// counted statements are seen.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "library/Log.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

void* allocate(std::size_t size) noexcept {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

// Every plain form is replaced, so that what one allocates the matching one frees. GCC sees the malloc inside the
// replaced new and the free inside the replaced delete, and takes them for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

TEST(LogAllocationTest, ARecordDroppedUnreadAllocatesNothing) {
  // Longer than any short-string buffer, as a formatted message would be.
  const std::string rewardType(40, 'r');
  allocations = 0;
  counting = true;
  quelmar::Log::d("GameManager::onStageChanged stage: %d", 12);
  quelmar::Log::i("%s onRewarded rewardType: %s, amount: %d", "RewardedVideo", rewardType.c_str(), 1);
  quelmar::Log::i("AdsHelper::%s isEnabled: %d, isLoading: %d", "loadRewardedVideo", 1, 0);
  counting = false;
  EXPECT_EQ(allocations.load(), 0);

  // The count does see allocations: reading a long message makes one.
  counting = true;
  const size_t size = quelmar::Log::w("%s", rewardType.c_str()).getMessage().size();
  counting = false;
  EXPECT_EQ(size, rewardType.size());
  EXPECT_GT(allocations.load(), 0);
}

}  // namespace
