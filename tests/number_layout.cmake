# The number layout is pure; its test builds the one source it checks and
# stays independent of the rest of the text I/O library.
boxwave_test(number_layout_test number_layout_test.cpp ${PROJECT_SOURCE_DIR}/textio/number_layout.cpp)
target_include_directories(number_layout_test PRIVATE ${PROJECT_SOURCE_DIR})
