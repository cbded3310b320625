/*
 * Chooses at build time between passing GLSL through unchanged and rewriting it for WebGL 2. The
 * feature queries depend on the same macro, so their answers match the dialect that is compiled.
 */
#include "render/ShaderDialect.h"

#include <regex>

std::string inPlatformDialect(const std::string& source)
{
#ifdef __EMSCRIPTEN__
    return toGlslEs(source);
#else
    return source;
#endif
}

bool dialectHasGeometryShaders()
{
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

bool dialectHasStorageBuffers()
{
    return dialectHasGeometryShaders(); // both come and go with GLSL ES 3.00
}

std::string toGlslEs(const std::string& source)
{
    static const std::regex version(R"(^[ \t]*#[ \t]*version[ \t]+[0-9]+([ \t]+(core|compatibility))?[ \t]*$)",
                                    std::regex::multiline);
    // The group stops before the blanks and the equals sign: "uniform float a = 1.0;" becomes
    // "uniform float a;".
    static const std::regex initialiser(R"(^([ \t]*uniform[ \t][^=;\n]*?)[ \t]*=[^;\n]*;)", std::regex::multiline);
    std::smatch found;
    // Text with no version line comes back whole, initialisers included.
    if (!std::regex_search(source, found, version))
        return source;
    const std::size_t lineEnd = source.find('\n', static_cast<std::size_t>(found.position(0)));
    // The line after the version line keeps its number: the precisions share one line, then
    // #line puts the count back.
    long versionLine = 1;
    for (std::size_t i = 0; i < static_cast<std::size_t>(found.position(0)); ++i)
        versionLine += source[i] == '\n';
    std::string head = source.substr(0, static_cast<std::size_t>(found.position(0)));
    head += "#version 300 es\n"
            "precision highp float; precision highp int; precision highp sampler2D; "
            "precision highp sampler2DArray; precision highp sampler2DShadow; precision highp sampler3D;\n"
            "#line " + std::to_string(versionLine + 1) + "\n";
    const std::string rest = lineEnd == std::string::npos ? "" : source.substr(lineEnd + 1);
    return head + std::regex_replace(rest, initialiser, "$1;");
}
