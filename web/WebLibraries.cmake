# The libraries the game links, under the target names its CMake files use: Emscripten's own
# GLFW, WebGL 2 and OpenAL (Web Audio), and the static libraries scripts/web-deps built.

# The first of KESTO_WEB_DEPS whose folder name starts with `package`_.
function(kesto_web_dep out package)
  foreach(folder IN LISTS KESTO_WEB_DEPS)
    get_filename_component(name "${folder}" NAME)
    if(name MATCHES "^${package}_")
      set(${out} "${folder}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no ${package} among KESTO_WEB_DEPS (run scripts/web-deps)")
endfunction()

# An imported interface target: the package's include folder (and INCLUDES below it) and its
# static libraries.
function(kesto_web_library target package)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "INCLUDES;LIBRARIES")
  kesto_web_dep(folder ${package})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(includes "${folder}/include")
  foreach(include IN LISTS arg_INCLUDES)
    list(APPEND includes "${folder}/include${include}")
  endforeach()
  set(libraries "")
  foreach(library IN LISTS arg_LIBRARIES)
    list(APPEND libraries "${folder}/lib/lib${library}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                             INTERFACE_LINK_LIBRARIES "${libraries}")
endfunction()

kesto_web_library(glm::glm glm)
kesto_web_library(PkgConfig::BULLET bullet INCLUDES "/bullet"
                  LIBRARIES BulletSoftBody BulletDynamics BulletCollision LinearMath)
kesto_web_library(kesto_web_zlib zlib LIBRARIES minizip z)
kesto_web_library(ZLIB::ZLIB zlib LIBRARIES z)
kesto_web_library(assimp::assimp assimp LIBRARIES assimp)
set_property(TARGET assimp::assimp APPEND PROPERTY INTERFACE_LINK_LIBRARIES kesto_web_zlib)
kesto_web_library(meshoptimizer::meshoptimizer meshoptimizer LIBRARIES meshoptimizer)
kesto_web_library(Freetype::Freetype freetype INCLUDES "/freetype2" LIBRARIES freetype)
kesto_web_library(PkgConfig::SNDFILE libsndfile LIBRARIES sndfile)
kesto_web_library(DevIL::IL devil LIBRARIES IL)
kesto_web_library(DevIL::ILU devil LIBRARIES ILU)
# ILUT (DevIL's GL helpers) is not built; the game does not call it.
add_library(DevIL::ILUT INTERFACE IMPORTED GLOBAL)

# The glibc and libstdc++ pieces of compat/LibraryGaps.h, GLFW 3.3's gamepads (and the cursor left
# free) and the desktop GL calls WebGL 2 lacks.
add_library(kesto_web_compat STATIC ${CMAKE_CURRENT_LIST_DIR}/compat/GlibcRandom.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/compat/FloatFromChars.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/compat/GlfwAdditions.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/compat/DesktopGl.cpp)

# Emscripten's GLFW 3 over the page's canvas, with a WebGL 2 context.
add_library(glfw INTERFACE IMPORTED GLOBAL)
set_target_properties(glfw PROPERTIES INTERFACE_LINK_OPTIONS "-sUSE_GLFW=3"
                                      INTERFACE_LINK_LIBRARIES kesto_web_compat)
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_OPTIONS
                      "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2;-sFULL_ES3=1")
# Emscripten answers GLEW's calls itself (its GL functions are all there at link time).
add_library(GLEW::GLEW INTERFACE IMPORTED GLOBAL)
# OpenAL over Web Audio.
add_library(PkgConfig::OPENAL INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::OPENAL PROPERTIES INTERFACE_LINK_OPTIONS "-lopenal")

# libinih's source is not in the archive: the reader in web/inih reads settings the same way.
add_library(kesto_web_inih STATIC ${CMAKE_CURRENT_LIST_DIR}/inih/INIReader.cpp)
target_include_directories(kesto_web_inih PUBLIC ${CMAKE_CURRENT_LIST_DIR}/inih)
add_library(PkgConfig::INIREADER ALIAS kesto_web_inih)
# Natively its header sits in /usr/include, which every source sees; so it is here.
include_directories(${CMAKE_CURRENT_LIST_DIR}/inih)
