#pragma once
// The player's stored counters (games played, launches). Reads hold what the store gives to 0 … INT_MAX (a
// negative count reads as 0, 1e19 as the largest int), so every caller sees a count in range; the store's own
// reads already give the default for what is no number. Counting saturates at the top instead of wrapping round
// to a negative count.

namespace stored_number {

// The count under `key`, held to 0 … INT_MAX; `def` (held the same way) when none is stored or it is no number.
int count(const char* key, int def = 0);
// Stores the count under `key` plus one (the caller flushes) and returns the count as it was read. A count at
// INT_MAX stays there, with one line per key for the process.
int addOne(const char* key);

}  // namespace stored_number
