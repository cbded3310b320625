# The libraries the game links, under the target names its CMake files use: the static libraries
# and the DLLs (OpenAL Soft, libsndfile, DevIL: their licence is the LGPL) scripts/windows-deps
# built, and Windows' own OpenGL.

# The first of KESTO_WINDOWS_DEPS whose folder name starts with `package`_.
function(kesto_windows_dep out package)
  foreach(folder IN LISTS KESTO_WINDOWS_DEPS)
    get_filename_component(name "${folder}" NAME)
    if(name MATCHES "^${package}_")
      set(${out} "${folder}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no ${package} among KESTO_WINDOWS_DEPS (run scripts/windows-deps)")
endfunction()

# An imported interface target: the package's include folder (and INCLUDES below it) and its
# libraries, files in its lib/ folder (libX.a, or libX.dll.a for a DLL's import library).
function(kesto_windows_library target package)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "INCLUDES;LIBRARIES;DEFINITIONS")
  kesto_windows_dep(folder ${package})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(includes "${folder}/include")
  foreach(include IN LISTS arg_INCLUDES)
    list(APPEND includes "${folder}/include${include}")
  endforeach()
  set(libraries "")
  foreach(library IN LISTS arg_LIBRARIES)
    list(APPEND libraries "${folder}/lib/${library}")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                             INTERFACE_LINK_LIBRARIES "${libraries}"
                                             INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINITIONS}")
endfunction()

kesto_windows_library(glm::glm glm)
kesto_windows_library(ZLIB::ZLIB zlib LIBRARIES libz.a)
kesto_windows_library(PkgConfig::BULLET bullet INCLUDES "/bullet"
                      LIBRARIES libBulletSoftBody.a libBulletDynamics.a libBulletCollision.a libLinearMath.a)
# Assimp reads zipped COLLADA through minizip.
kesto_windows_library(kesto_windows_minizip zlib LIBRARIES libminizip.a libz.a)
kesto_windows_library(assimp::assimp assimp LIBRARIES libassimp.a)
set_property(TARGET assimp::assimp APPEND PROPERTY INTERFACE_LINK_LIBRARIES kesto_windows_minizip)
kesto_windows_library(meshoptimizer::meshoptimizer meshoptimizer LIBRARIES libmeshoptimizer.a)
kesto_windows_library(Freetype::Freetype freetype INCLUDES "/freetype2" LIBRARIES libfreetype.a)
set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
kesto_windows_library(PkgConfig::SNDFILE libsndfile LIBRARIES libsndfile.dll.a)
kesto_windows_library(PkgConfig::OPENAL openal-soft LIBRARIES libOpenAL32.dll.a)
kesto_windows_library(DevIL::IL devil LIBRARIES libIL.dll.a)
kesto_windows_library(DevIL::ILU devil LIBRARIES libILU.dll.a)
# ILUT (DevIL's GL helpers) is not built; the game does not call it.
add_library(DevIL::ILUT INTERFACE IMPORTED GLOBAL)
# GLFW without the system's GL header: MinGW's gl.h before GLEW's is refused by GLEW, and the game's
# GL comes from GLEW alone.
kesto_windows_library(glfw glfw3 LIBRARIES libglfw3.a DEFINITIONS GLFW_INCLUDE_NONE)
set_property(TARGET glfw APPEND PROPERTY INTERFACE_LINK_LIBRARIES gdi32)
kesto_windows_library(GLEW::GLEW glew LIBRARIES libglew32.a DEFINITIONS GLEW_STATIC)
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_LIBRARIES opengl32)
kesto_windows_library(PkgConfig::INIREADER libinih LIBRARIES libinih.a)
# Natively their headers sit in /usr/include, which every source sees; so they are here.
foreach(package libinih glfw3 glew glm)
  kesto_windows_dep(folder ${package})
  include_directories(${folder}/include)
endforeach()
add_compile_definitions(GLFW_INCLUDE_NONE GLEW_STATIC)

# The glibc random_r the snow draws from (compat/LibraryGaps.h), in every program.
add_library(kesto_windows_compat STATIC ${KESTO_ROOT}/web/compat/GlibcRandom.cpp)
link_libraries(kesto_windows_compat)

# The DLLs that travel with the programs, from the folders above.
set(KESTO_WINDOWS_DLLS "")
foreach(package openal-soft libsndfile devil)
  kesto_windows_dep(folder ${package})
  file(GLOB dlls "${folder}/bin/*.dll")
  list(APPEND KESTO_WINDOWS_DLLS ${dlls})
endforeach()

