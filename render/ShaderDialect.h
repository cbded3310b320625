#pragma once
// The GLSL the GL of this platform compiles. The shaders are written once, in desktop GLSL
// ("#version 330 core" / "430 core"); WebGL 2 takes GLSL ES 3.00, into which they are rewritten
// as they are compiled. Where the two differ beyond what a rewrite can do (storage buffers, which
// ES 3.00 lacks), a shader says so itself under GL_ES, which only ES compilers define.

#include <string>

// The source as this platform's GL takes it: as written natively, in GLSL ES 3.00 in a browser.
std::string inPlatformDialect(const std::string& source);

// Whether this platform's GL has geometry shaders and storage buffers; WebGL 2 has neither. The
// snow then updates in its vertex stage and reads its particles as vertex attributes, and the
// debug frustum view places its lines in its vertex stage.
bool dialectHasGeometryShaders();
bool dialectHasStorageBuffers();

// Desktop GLSL to GLSL ES 3.00: the version line becomes "#version 300 es" with default
// precisions (high, as desktop GL computes), keeping the source's line numbers, and uniform
// initialisers, which ES does not allow, are dropped (ES uniforms start at zero; a shader that
// needs another start value under ES sets it out under GL_ES).
std::string toGlslEs(const std::string& source);
