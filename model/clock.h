#pragma once
// The clock that stamps the save time of a .wirf head. Internal to the model
// (not exported): tests fix it to make saved images comparable.
#include <cstdint>

namespace wir {

using SaveClock = int32_t (*)();

// nullptr restores the system clock.
void SetSaveClock(SaveClock clock);
// Seconds since 1970-01-01 00:00 UTC by the current clock.
int32_t SaveTimeNow();

}  // namespace wir
