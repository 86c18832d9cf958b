# Shared helpers for the subsystem CMakeLists files.

# velmo_add_subdirectories(): adds every immediate subfolder that has a CMakeLists.txt, so that a
# new subsystem, tool or benchmark only needs its own folder.
function(velmo_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# velmo_add_test(NAME name SOURCES ... LIBS ... [LABELS ...]): one GoogleTest executable whose cases
# ctest runs one by one, each in a fresh temporary HOME so that no test touches the user's files.
function(velmo_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT VELMO_BUILD_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} velmo_test_support GTest::gtest GTest::gtest_main)
  if(NOT T_LABELS)
    set(T_LABELS core)
  endif()
  gtest_discover_tests(${T_NAME} PROPERTIES LABELS "${T_LABELS}" DISCOVERY_TIMEOUT 60)
endfunction()
