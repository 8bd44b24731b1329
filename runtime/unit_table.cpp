/*
 * Entries are added and not removed, so a reader can load count_ once and visit that many without
 * a lock.
 */
#include "runtime/unit_table.h"

namespace runtime {

void UnitTable::enter(FileUnit& unit) {
  const int count = count_.load();
  for (int i = 0; i < count; ++i)
    if (units_[i] == &unit) return;
  if (count == capacity) return;
  units_[count] = &unit;
  count_.store(count + 1);
}

FileUnit* UnitTable::find(int number) const {
  const int count = count_.load();
  for (int i = 0; i < count; ++i)
    if (units_[i]->number == number) return units_[i];
  return nullptr;
}

UnitTable& unit_table() {
  // Constant initialisation means the first call needs no guard.
  static constinit UnitTable table;
  return table;
}

}  // namespace runtime
