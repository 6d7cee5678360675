#pragma once
// The player's stored numbers that cannot be negative: counters (games played, launches), the coin balance, the
// best score, and times in seconds since the epoch. Reads hold what the store gives to 0 … the type's largest
// value (a negative count reads as 0, 1e19 as the largest int), so every caller sees a value in range; the
// store's own reads already give the default for what is no number. Counting saturates at the top instead of
// wrapping round to a negative count.

#include <cstdint>

namespace stored_number {

// The count under `key`, held to 0 … INT_MAX; `def` (held the same way) when none is stored or it is no number.
int count(const char* key, int def = 0);
// Stores the count under `key` plus one (the caller flushes) and returns the count as it was read. A count at
// INT_MAX stays there, with one line per key for the process.
int addOne(const char* key);
// Seconds since the epoch stored under `key` (as decimal text or a number), held to 0 … INT64_MAX; 0 when none is
// stored or it is no number.
int64_t seconds(const char* key);

}  // namespace stored_number
