boxwave_test(reply_scanner_test reply_scanner_test.cpp LIBS boxwave_textio)
boxwave_test(console_input_test console_input_test.cpp LIBS boxwave_textio util)

if(BOXWAVE_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
endif()
