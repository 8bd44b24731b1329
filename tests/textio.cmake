# The text input and output: the number layout, the reply scanner and the
# console reads, the result file; and, end to end, the dialogue and the result
# file of the real programs.

# The number layout is pure; its test builds the one source it checks and
# stays independent of the rest of the text I/O library.
boxwave_test(number_layout_test number_layout_test.cpp ${PROJECT_SOURCE_DIR}/textio/number_layout.cpp)
target_include_directories(number_layout_test PRIVATE ${PROJECT_SOURCE_DIR})

boxwave_test(reply_scanner_test reply_scanner_test.cpp LIBS boxwave_textio)
boxwave_test(console_input_test console_input_test.cpp LIBS boxwave_textio util)
if(BOXWAVE_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
endif()

boxwave_test(result_file_test result_file_test.cpp LIBS boxwave_textio boxwave_test_support)

boxwave_test(console_e2e_test END_TO_END console_e2e_test.cpp LIBS boxwave_test_support)
add_dependencies(console_e2e_test boxwave_1d boxwave_2d)
boxwave_test(result_file_e2e_test END_TO_END result_file_e2e_test.cpp LIBS boxwave_test_support)
add_dependencies(result_file_e2e_test boxwave_2d)
