#include "runtime/unit_table.h"

namespace runtime {

void UnitTable::enter(FileUnit& unit) {
  for (int i = 0; i < count_; ++i)
    if (units_[i] == &unit) return;
  if (count_ < capacity) units_[count_++] = &unit;
}

FileUnit* UnitTable::find(int number) const {
  for (int i = 0; i < count_; ++i)
    if (units_[i]->number == number) return units_[i];
  return nullptr;
}

UnitTable& unit_table() {
  static constinit UnitTable table;
  return table;
}

}  // namespace runtime
