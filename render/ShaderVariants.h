#pragma once
// Program variants: a mesh program built again from the same stage sources with #define lines
// after the #version line, each leaving out the paths that the meshes drawn with it never take,
// so that the rasteriser does not pay for them on every fragment. The source of each stage stays
// one file; the program built without defines (the general one) decides everything per draw.
//
// The defines the mesh programs understand:
//   NO_TEXTURE     the material has no texture
//   NO_HIGHLIGHT   the material has no highlight (no specular reflection or shininess below 1)
//   NO_SKINNING    the mesh has no bones
//   DEPTH_ONLY     (the outline program) the mesh itself, unpushed, for a pass that writes depth
//                  and no colour
//   DL_COUNT n, PL_COUNT n   the number of suns and lamps, as constants in place of "dl_count"
//                  and "pl_count"
//   FACE_LIGHT     the mesh is flat-shaded (the three corners of every face share one normal, but
//                  for rounding): the suns' bands are worked out once a corner instead of once a
//                  fragment, and a face takes its light and its normal from its last corner

#include <memory>
#include <string>

class Shader;

// The lights the scene draws with; the frame pass keeps it equal to the counts it uploads.
struct LightCounts {
    int suns = 1;
    int lamps = 1;
};
extern LightCounts sceneLights;

// What a variant leaves out, and the light counts it is built for (-1: decided per draw).
struct VariantKey {
    bool noTexture = false;
    bool noHighlight = false;
    bool noSkinning = false;
    int suns = -1;
    int lamps = -1;
    bool faceLight = false;
    bool depthOnly = false;

    bool operator==(const VariantKey&) const = default;
};

// The #define lines of key, one a line.
std::string variantDefines(const VariantKey& key);

// The variant of base for key, built on first use (it starts with base's current uniform
// values); base itself when base has no variant sources.
std::shared_ptr<Shader> programVariant(const std::shared_ptr<Shader>& base, const VariantKey& key);

// A program chosen once and kept while its base and key stay the same: what a mesh draws with.
struct ChosenProgram {
    std::shared_ptr<Shader> base;
    VariantKey key;
    std::shared_ptr<Shader> program;

    Shader& choose(const std::shared_ptr<Shader>& newBase, const VariantKey& newKey);
};

// source with defines put right after its #version line (in front when it has none).
std::string withDefines(const std::string& source, const std::string& defines);
