/*
 * Storage for the shared quantities, zero until compute_level assigns them.
 */
#include "boxwave_2d/quantities.h"

namespace boxwave_2d {

std::int32_t NLEVEL;
double PI, BOXLEN;
std::int32_t NGRID;

}  // namespace boxwave_2d
