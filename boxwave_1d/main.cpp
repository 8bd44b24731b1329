#include "boxwave_1d/boxwave_1d.h"
#include "runtime/runtime.h"

int main() {
  runtime::start_runtime();
  BOXWAVE_1D();
  runtime::end_program(0);
}
