# The arithmetic the programs and their kernels share.
boxwave_test(complex_division_test complex_division_test.cpp LIBS boxwave_numerics)
