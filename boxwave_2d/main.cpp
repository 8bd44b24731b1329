/*
 * Runs the whole program between the runtime's start and its end.
 */
#include "boxwave_2d/boxwave_2d.h"
#include "runtime/runtime.h"

int main() {
  runtime::start_runtime();
  BOXWAVE_2D();
  runtime::end_program(0);
}
