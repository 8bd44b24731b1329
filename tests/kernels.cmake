# Every vector time-step kernel the processor runs against the reference.
boxwave_test(kernel_test kernel_test.cpp LIBS boxwave_1d_kernels boxwave_2d_kernels boxwave_2d_core)
