/*
 * Holds the scene's shared programs, which are null until createSharedShaders has run, and relinks
 * a program from stage files.
 */
#include "render/SharedShaders.h"

#include "render/Shader.h"

std::shared_ptr<Shader> cellShader;
std::shared_ptr<Shader> spriteShader;
std::shared_ptr<Shader> colorShader;

// Does not fill variantSources, so a program relinked this way has no variants unless the caller
// sets them.
void linkStagesFromFiles(Shader& shader, const std::vector<std::pair<GLenum, std::string>>& stages)
{
    std::vector<std::pair<GLenum, std::string>> sources;
    for (const auto& [type, path] : stages)
        sources.emplace_back(type, readFile(path));
    linkStageSources(shader, sources);
}

void createSharedShaders()
{
    // The texts are kept for the program variants, which are built from the same sources.
    const std::vector<std::pair<GLenum, std::string>> celStages = {
        {GL_VERTEX_SHADER, readFile("assets/shader/cellShader.vert")},
        {GL_FRAGMENT_SHADER, readFile("assets/shader/cellShader.frag")}};
    cellShader = std::make_shared<Shader>();
    linkStageSources(*cellShader, celStages);
    cellShader->variantSources = celStages;
    // Without variantSources, programVariant returns this program itself.
    spriteShader = std::make_shared<Shader>("2dsprite.vert", "2dsprite.frag");
    colorShader = std::make_shared<Shader>("color.vert", "color.frag");
    // The constructor above adds the shader folder itself; readFile does not, so the full path is
    // built here.
    colorShader->variantSources = {{GL_VERTEX_SHADER, readFile(std::string(kShaderDirectory) + "color.vert")},
                                   {GL_FRAGMENT_SHADER, readFile(std::string(kShaderDirectory) + "color.frag")}};
}
