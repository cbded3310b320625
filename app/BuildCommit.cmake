cmake_minimum_required(VERSION 3.25)
# Writes the version and the build's git commit into a source file, touching it only when they changed.
# cmake -DSOURCE=<repository> -DOUTPUT=<file.cpp> -DVERSION=<x.y.z> -P BuildCommit.cmake
execute_process(COMMAND git -C "${SOURCE}" rev-parse --short HEAD
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR commit STREQUAL "")
  set(commit "unknown")
else()
  execute_process(COMMAND git -C "${SOURCE}" diff --quiet HEAD RESULT_VARIABLE dirty ERROR_QUIET)
  if(NOT dirty EQUAL 0)
    string(APPEND commit "+changes")
  endif()
endif()
file(CONFIGURE OUTPUT "${OUTPUT}"
     CONTENT "#include \"app/BuildInfo.h\"\n\nconst char* const kVersion = \"@VERSION@\";\nconst char* const kBuildCommit = \"@commit@\";\n" @ONLY)
