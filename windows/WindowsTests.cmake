# The suite's unit tests whose cases need no POSIX-only call, built for Windows to run under Wine
# (tests/windows/wine-test runs them); GoogleTest from Debian's source of it (googletest).
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(kesto_tests ${KESTO_ROOT}/tests)
add_executable(kesto-unit-tests
  ${kesto_tests}/app/SettingsFileTest.cpp
  ${kesto_tests}/app/DataPathsTest.cpp
  ${kesto_tests}/app/RunClockTest.cpp
  ${kesto_tests}/app/GhostTrackTest.cpp
  ${kesto_tests}/locale/LocaleTest.cpp
  ${kesto_tests}/game/LevelFileTest.cpp
  ${kesto_tests}/support/CaptureStdout.cpp
)
target_link_libraries(kesto-unit-tests PRIVATE kesto_app kesto_records GTest::gtest_main)
target_compile_options(kesto-unit-tests PRIVATE -include ${CMAKE_CURRENT_LIST_DIR}/compat/TestGaps.h)
target_compile_definitions(kesto-unit-tests PRIVATE KESTO_CATALOGUES="${CMAKE_BINARY_DIR}/locale")
set_target_properties(kesto-unit-tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The kill test's writer and checker of kept files (tests/windows/KeptWriter.cpp).
add_executable(kesto-kept-writer ${kesto_tests}/windows/KeptWriter.cpp)
target_link_libraries(kesto-kept-writer PRIVATE kesto_records kesto_files)
set_target_properties(kesto-kept-writer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
kesto_windows_resources(kesto-unit-tests)
kesto_windows_resources(kesto-kept-writer)
