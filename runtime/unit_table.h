// The table of the program's open units.  Each owner embeds a FileUnit in its
// own state and enters it here at the unit's first use; only the end of the
// program closes the units.
#pragma once

#include <atomic>

#include "platform/handles.h"

namespace runtime {

inline constexpr int max_file_name = 256;

struct FileUnit {
  int number = 0;
  char file_name[max_file_name + 1] = {};
  platform::Handle handle = platform::invalid_handle;
  // Read by the thread that ends the program as well as by the unit's owner.
  std::atomic<bool> open{false};
  // Closes the unit as its owner defines it; returns the system's error code.
  int (*close)(FileUnit& unit) = nullptr;
};

// The units a program can have: the result file, console output and console
// input.
inline constexpr int units_of_a_program = 3;

class UnitTable {
 public:
  static constexpr int capacity = 8;
  static_assert(capacity >= units_of_a_program, "every unit of a program has its entry");

  // Enters `unit` if it is not in the table yet.  A table full of other units
  // cannot occur: each unit of a program enters once, under its own entry.
  void enter(FileUnit& unit);
  FileUnit* find(int number) const;

  template <typename Visit>
  void for_each(Visit visit) const {
    const int count = count_.load();
    for (int i = 0; i < count; ++i) visit(*units_[i]);
  }

 private:
  // Entered by the program's thread, visited by the thread that ends the
  // program: an entry is complete before the count takes it in.
  FileUnit* units_[capacity] = {};
  std::atomic<int> count_{0};
};

UnitTable& unit_table();

}  // namespace runtime
