/*
 * Draws a fixed, repeatable scene of a ground box, crates, spheres and snow in a second window, so
 * that its frames can be timed beside the game's. open() creates the window as a sharing partner
 * of the game's context, builds both programs, then the camera, the meshes and the snow.
 * drawFrame() draws and times one frame and adds to the running totals. close() frees the GL
 * objects before the window that owns them. Each of these steps makes the reference context
 * current while it works and the game's context current again before it returns.
 */
#include "bench/ReferenceScene.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/AppContext.h"
#include "app/FrameProfile.h"
#include "effects/ParticleSystem.h"

namespace {

// One mesh on the GPU: positions and normals interleaved, a triangle list.
struct PlainMesh {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    // Counts indices, not triangles: a box has 6 faces of 6 indices, so 36.
    GLsizei indexCount = 0;
};

// One draw of a mesh. The mesh is borrowed from ReferenceSceneObjects, so several objects can
// share one upload and an object must not outlive the scene.
struct PlainObject {
    const PlainMesh* mesh = nullptr;
    glm::mat4 model{1.0f};
    glm::vec3 colour{1.0f};
};

// The layout that upload() describes to the vertex shader: the normal starts right after the
// position, so a change here must be matched there.
struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// A mesh in main memory, before upload(). Every three indices make one triangle.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<unsigned> indices;
};

} // namespace

// Everything the scene owns on the GPU. The objects hold the addresses of box, crate and sphere,
// so an instance must stay where it was created; open() keeps it on the heap.
struct ReferenceSceneObjects {
    GLuint fillProgram = 0;
    GLuint outlineProgram = 0;
    PlainMesh box;
    PlainMesh crate;
    PlainMesh sphere;
    std::vector<PlainObject> objects;
    glm::mat4 viewProjection{1.0f};
    std::shared_ptr<ParticleSystem> snow;

    // Needs the reference window's context to be current, since vertex array names mean nothing in
    // another context. GL ignores the name 0 in these calls, so this also works after a failed
    // program build, when no mesh was uploaded. The snow is released after this body, still in the
    // same context.
    ~ReferenceSceneObjects()
    {
        for (PlainMesh* mesh : {&box, &crate, &sphere}) {
            glDeleteVertexArrays(1, &mesh->vao);
            glDeleteBuffers(1, &mesh->vertexBuffer);
            glDeleteBuffers(1, &mesh->indexBuffer);
        }
        glDeleteProgram(fillProgram);
        glDeleteProgram(outlineProgram);
    }
};

namespace {

constexpr glm::vec3 kSkyColor{0.3f, 0.35f, 1.0f};
// The player camera at the start: the rabbit stands on the tile with its top at 2.5, reported
// at y 0.5; the camera aims 7.5 above that from its orbit distance of 6, looking along -z.
constexpr float kGroundTop = 2.5f;
constexpr glm::vec3 kPlayerPosition{0.0f, 0.5f, 0.0f};
constexpr glm::vec3 kCameraTarget = kPlayerPosition + glm::vec3(0.0f, 7.5f, 0.0f);
constexpr float kOrbitDistance = 6.0f;
constexpr float kCrateSize = 3.0f;
// Must stay above 1, because addBoxes() divides by the number of gaps between columns.
constexpr int kCrateColumns = 12;
constexpr float kFirstCrateRow = -34.0f;
constexpr float kCrateRowStep = 14.0f;
constexpr int kSphereSlices = 32;
constexpr int kSphereStacks = 32;
constexpr float kSphereRadius = 1.5f;
constexpr float kOutlineGrowth = 1.05f;
constexpr float kOutlineWidth = 5.0f;
// Already of unit length (0.7071² + 0.7071² = 1), as the fragment shader uses it in a dot product
// without normalizing it.
constexpr glm::vec3 kTowardsSun{0.0f, 0.70710677f, 0.70710677f};
// The snow column: as wide as the one that follows the player, as high as what the camera sees.
constexpr float kSnowHalfWidth = 28.0f;
constexpr float kSnowHeight = 60.0f;

// The normal is turned by the model matrix itself, which holds for translations, rotations and
// even scaling. An object stretched unevenly would need the inverse transpose instead.
const char* const kFillVertex = R"(#version 430 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 viewProjection;
uniform mat4 model;
out vec3 worldNormal;
void main()
{
    worldNormal = mat3(model) * normal;
    gl_Position = viewProjection * model * vec4(position, 1.0);
}
)";

const char* const kFillFragment = R"(#version 430 core
in vec3 worldNormal;
uniform vec3 colour;
uniform vec3 towardsSun;
out vec4 fragColor;
void main()
{
    float lambert = max(dot(normalize(worldNormal), towardsSun), 0.0);
    fragColor = vec4(colour * (0.35 + 0.65 * lambert), 1.0);
}
)";

// Grows the mesh about its own origin, so meshes have to be centred there for an even rim. With a
// growth of 1.05, a crate's half size goes from 1.5 to 1.575.
const char* const kOutlineVertex = R"(#version 430 core
layout(location = 0) in vec3 position;
uniform mat4 viewProjection;
uniform mat4 model;
uniform float growth;
void main()
{
    gl_Position = viewProjection * model * vec4(position * growth, 1.0);
}
)";

const char* const kOutlineFragment = R"(#version 430 core
out vec4 fragColor;
void main()
{
    fragColor = vec4(0.04, 0.04, 0.08, 1.0);
}
)";

// Returns the stage even when it fails to compile. The link in buildProgram() then fails too,
// which makes that the one place where failure is decided.
GLuint compileStage(GLenum type, const char* source)
{
    const GLuint stage = glCreateShader(type);
    glShaderSource(stage, 1, &source, nullptr);
    glCompileShader(stage);
    GLint status = GL_FALSE;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &status);
    if (status == GL_FALSE) {
        char log[1024] = "";
        glGetShaderInfoLog(stage, sizeof log, nullptr, log);
        std::printf("kesto-bench reference: a program does not compile: %s\n", log);
    }
    return stage;
}

// 0 when the program does not build (after printing why).
GLuint buildProgram(const char* vertexSource, const char* fragmentSource)
{
    const GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentSource);
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // A shader that is still attached is only marked for deletion, so it goes away together with
    // the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_FALSE) {
        std::printf("kesto-bench reference: a program does not link\n");
        glDeleteProgram(program);
        program = 0;
    }
    return program;
}

// Centred on the origin, 4 vertices per face.
MeshData makePlainBox(const glm::vec3& size)
{
    MeshData data;
    // Corners are built in a cube from -1 to 1 and scaled by this, component by component. For the
    // crate, the corner (1, -1, 1) becomes (1.5, -1.5, 1.5).
    const glm::vec3 half = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            glm::vec3 normal(0.0f);
            normal[axis] = sign;
            // Two directions across the face, ordered so that the face winds counter-clockwise
            // seen from outside.
            glm::vec3 u(0.0f);
            glm::vec3 v(0.0f);
            u[(axis + 1) % 3] = 1.0f;
            // Flipping v along with the sign keeps u × v equal to the outward normal. On the +x
            // face, y × z = x; on the -x face, y × -z = -x. Without the flip, three faces would be
            // wound inwards and culled as back faces.
            v[(axis + 2) % 3] = sign;
            // Taken before the face's corners are added, so its six indices refer to its own four
            // vertices. Faces share no vertices because each corner needs a different normal per
            // face.
            const unsigned first = static_cast<unsigned>(data.vertices.size());
            for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
                data.vertices.push_back({(normal + corner.x * u + corner.y * v) * half, normal});
            data.indices.insert(data.indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
        }
    }
    return data;
}

// A UV sphere: slices x (stacks - 1) x 2 triangles.
MeshData makeSphere(float radius, int slices, int stacks)
{
    MeshData data;
    for (int stack = 0; stack <= stacks; ++stack) {
        const float polar = glm::pi<float>() * static_cast<float>(stack) / static_cast<float>(stacks);
        // Runs one past the last slice, so the seam has two columns of vertices at the same place.
        // That lets every slice use a + 1 without wrapping round.
        for (int slice = 0; slice <= slices; ++slice) {
            const float azimuth = 2.0f * glm::pi<float>() * static_cast<float>(slice) / static_cast<float>(slices);
            const glm::vec3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
            data.vertices.push_back({radius * n, n});
        }
    }
    // Vertices in one ring, seam included: 33 for 32 slices. For stack 1 and slice 0, a = 33 and b
    // = 66, giving the triangles 33, 34, 66 and 34, 67, 66.
    const unsigned row = static_cast<unsigned>(slices + 1);
    for (unsigned stack = 0; stack < static_cast<unsigned>(stacks); ++stack) {
        for (unsigned slice = 0; slice < static_cast<unsigned>(slices); ++slice) {
            const unsigned a = stack * row + slice;
            const unsigned b = a + row;
            // Counter-clockwise seen from outside; the caps lose their degenerate triangle.
            if (stack != 0)
                data.indices.insert(data.indices.end(), {a, a + 1, b});
            // In the last stack, b and b + 1 both lie on the bottom pole, so this triangle would
            // have no area. In the first stack the same goes for a and a + 1.
            if (stack != static_cast<unsigned>(stacks) - 1)
                data.indices.insert(data.indices.end(), {a + 1, b + 1, b});
        }
    }
    return data;
}

// Copies the data into GL buffers owned by the context that is current, so the caller may drop the
// data afterwards.
PlainMesh upload(const MeshData& data)
{
    PlainMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(sizeof(glm::vec3)));
    glGenBuffers(1, &mesh.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(unsigned)),
                 data.indices.data(), GL_STATIC_DRAW);
    // The vertex array remembers its index buffer, so it is unbound first; unbinding the index
    // buffer while it is bound would detach the buffer from the mesh.
    glBindVertexArray(0);
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    return mesh;
}

// Stores the address of the mesh, so pass one of the scene's own meshes, never a temporary.
void addObject(ReferenceSceneObjects& scene, const PlainMesh& mesh, const glm::vec3& position, const glm::vec3& colour)
{
    scene.objects.push_back({&mesh, glm::translate(glm::mat4(1.0f), position), colour});
}

void addBoxes(ReferenceSceneObjects& scene)
{
    scene.box = upload(makePlainBox(glm::vec3(100.0f, 3.0f, 100.0f)));
    // The box is 3 high, so a centre 1.5 below the ground's top puts its upper face at exactly
    // 2.5.
    addObject(scene, scene.box, glm::vec3(0.0f, kGroundTop - 1.5f, 0.0f), glm::vec3(0.92f, 0.94f, 0.98f));
    scene.crate = upload(makePlainBox(glm::vec3(kCrateSize)));
    const float tanHalfFov = std::tan(glm::radians(appContext->fov) * 0.5f);
    // The ground already counts as one of the kReferenceBoxes, hence one crate fewer.
    for (int i = 0; i < kReferenceBoxes - 1; ++i) {
        const int rowIndex = i / kCrateColumns;
        const int column = i % kCrateColumns;
        const float z = kFirstCrateRow - kCrateRowStep * static_cast<float>(rowIndex);
        // Spread across 90 % of the view width at that distance, so that every crate is drawn.
        const float halfWidth = 0.9f * (kOrbitDistance - z) * tanHalfFov;
        // Maps the columns to -1 to 1: column 0 gives -1, column 11 gives 1. In the first row, 40
        // from the eye, that is 36 × tanHalfFov to either side. The angle is the vertical one, so
        // it matches the view's width for a square window.
        const float x = halfWidth * (2.0f * static_cast<float>(column) / (kCrateColumns - 1) - 1.0f);
        addObject(scene, scene.crate, glm::vec3(x, kGroundTop + kCrateSize / 2.0f, z), glm::vec3(0.55f, 0.4f, 0.25f));
    }
}

void addMeshes(ReferenceSceneObjects& scene)
{
    scene.sphere = upload(makeSphere(kSphereRadius, kSphereSlices, kSphereStacks));
    // Between the camera and the crates, like the rabbit and the nearer snowmen.
    for (int i = 0; i < kReferenceMeshes; ++i) {
        // Spheres step 2 to the right while their depth cycles through -10, -15, -20 and -25.
        // Number 5, for example, stands at x = 1, z = -15.
        const float x = -9.0f + 2.0f * static_cast<float>(i);
        const float z = -10.0f - 5.0f * static_cast<float>(i % 4);
        addObject(scene, scene.sphere, glm::vec3(x, kGroundTop + kSphereRadius, z), glm::vec3(0.9f, 0.9f, 0.95f));
    }
}

// Must run before addSnow(), which copies the finished matrix into the particle system. The eye
// ends up at (0, 8, 6), looking level at (0, 8, 0).
void setUpCamera(ReferenceSceneObjects& scene)
{
    const float aspect = static_cast<float>(appContext->width) / static_cast<float>(appContext->height);
    const glm::vec3 eye = kCameraTarget + glm::vec3(0.0f, 0.0f, kOrbitDistance);
    const glm::mat4 projection =
        glm::perspective(glm::radians(appContext->fov), aspect, appContext->nearPlane, appContext->farPlane);
    scene.viewProjection = projection * glm::lookAt(eye, kCameraTarget, glm::vec3(0.0f, 1.0f, 0.0f));
}

// 10,000 resting flakes (the emitter plus 9,999) that neither fall nor die and no new ones: the
// update and render programs run over exactly kReferenceParticles points every frame.
void addSnow(ReferenceSceneObjects& scene)
{
    auto snow = std::make_shared<ParticleSystem>();
    snow->init();
    // As in the game, the emitter is 100 above the player; flakes below the player's level go.
    const glm::vec3 spawn = kPlayerPosition + glm::vec3(0.0f, 100.0f, 0.0f);
    snow->setEmitter(spawn, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f), 1.0e9f, 0.0f, 0.4f, 0);
    snow->positionRange = glm::vec3(15.0f);
    snow->loadTexture("snowflake1.dds");
    // The camera looks along -z with y up: flakes face it.
    snow->mvp = scene.viewProjection;
    snow->quad1 = glm::vec3(1.0f, 0.0f, 0.0f);
    snow->quad2 = glm::vec3(0.0f, -1.0f, 0.0f);

    std::vector<Particle> particles(kReferenceParticles);
    // Slot 0 is the emitter, with type 0; the loop below starts at 1 and fills the rest with
    // flakes of type 1.
    particles[0].position = spawn;
    particles[0].type = 0;
    // The fixed seed gives the same flakes in every run of a build, so runs stay comparable.
    std::mt19937 random(12345u);
    std::uniform_real_distribution<float> across(-kSnowHalfWidth, kSnowHalfWidth);
    std::uniform_real_distribution<float> up(0.0f, kSnowHeight);
    std::uniform_real_distribution<float> sizes(0.3f, 0.5f);
    for (std::size_t i = 1; i < particles.size(); ++i) {
        Particle& p = particles[i];
        // Flakes surround the camera target, so those with z above 6 are behind the eye. They are
        // not seen, but still count as particles to process.
        p.position = glm::vec3(kCameraTarget.x + across(random), kGroundTop + up(random), kCameraTarget.z + across(random));
        p.color = glm::vec3(1.0f);
        p.lifeTime = 1.0e9f;
        p.size = sizes(random);
        p.type = 1;
    }
    glBindBuffer(GL_ARRAY_BUFFER, snow->buffers[snow->currentBuffer]);
    // Replaces the buffer's contents in place, which needs storage allocated beforehand: init()
    // has to come first, and the buffer must hold at least kReferenceParticles particles.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(particles.size() * sizeof(Particle)), particles.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The flakes were written straight into the buffer, so the count has to be set by hand to
    // match.
    snow->particleCount = kReferenceParticles;
    scene.snow = snow;
}

// Gives -1 for a name the program doesn't use, and GL silently ignores uniforms set at -1. A
// misspelt name therefore shows up only in the picture.
GLint uniform(GLuint program, const char* name)
{
    return glGetUniformLocation(program, name);
}

// Every fill, then every outline: the enlarged back faces as wide lines, of which only what
// sticks out beside the fills passes the depth test.
void drawObjects(const ReferenceSceneObjects& scene)
{
    glUseProgram(scene.fillProgram);
    glUniformMatrix4fv(uniform(scene.fillProgram, "viewProjection"), 1, GL_FALSE, glm::value_ptr(scene.viewProjection));
    glUniform3fv(uniform(scene.fillProgram, "towardsSun"), 1, glm::value_ptr(kTowardsSun));
    const GLint fillModel = uniform(scene.fillProgram, "model");
    const GLint fillColour = uniform(scene.fillProgram, "colour");
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    for (const PlainObject& object : scene.objects) {
        glUniformMatrix4fv(fillModel, 1, GL_FALSE, glm::value_ptr(object.model));
        glUniform3fv(fillColour, 1, glm::value_ptr(object.colour));
        glBindVertexArray(object.mesh->vao);
        glDrawElements(GL_TRIANGLES, object.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    }

    glUseProgram(scene.outlineProgram);
    glUniformMatrix4fv(uniform(scene.outlineProgram, "viewProjection"), 1, GL_FALSE,
                       glm::value_ptr(scene.viewProjection));
    glUniform1f(uniform(scene.outlineProgram, "growth"), kOutlineGrowth);
    const GLint outlineModel = uniform(scene.outlineProgram, "model");
    // With front faces culled, only the far side of each enlarged shell is drawn, so its lines lie
    // behind the fill and survive only around the silhouette.
    glCullFace(GL_FRONT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(kOutlineWidth);
    for (const PlainObject& object : scene.objects) {
        glUniformMatrix4fv(outlineModel, 1, GL_FALSE, glm::value_ptr(object.model));
        glBindVertexArray(object.mesh->vao);
        glDrawElements(GL_TRIANGLES, object.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    // Culling and polygon mode belong to the context, so they are put back for the snow, which is
    // drawn next.
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// Each mark comes right after the work it names, so moving a call across a mark charges its cost
// to another phase. drawFrame() adds the swap as the last phase.
void drawScene(ReferenceSceneObjects& scene, float frameTimeMs)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    markFramePhase(FramePhase::SetUp);
    drawObjects(scene);
    markFramePhase(FramePhase::Objects);
    scene.snow->update(frameTimeMs);
    scene.snow->draw();
    markFramePhase(FramePhase::Particles);
}

void saveBackBuffer(const std::string& path)
{
    const int width = appContext->width;
    const int height = appContext->height;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL returns the bottom row first, hence the flip. The size and depth must be given because
    // the raw RGBA bytes on the pipe carry no header.
    const std::string command = "/usr/bin/convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                                " -depth 8 rgba:- -flip '" + path + "'";
    if (FILE* pipe = popen(command.c_str(), "w")) {
        std::fwrite(pixels.data(), 1, pixels.size(), pipe);
        // Waits for the converter to exit, so it has finished with the picture when this returns.
        pclose(pipe);
    }
}

} // namespace

ReferenceScene::ReferenceScene() = default;

// Defined here, where ReferenceSceneObjects is a complete type, as deleting it through its
// unique_ptr requires.
ReferenceScene::~ReferenceScene()
{
    close();
}

// Builds the sphere anew with the constants that addMeshes() uses, so the figure follows the drawn
// mesh: 32 × 31 × 2 = 1984. It needs no GL context and no open window.
int ReferenceScene::meshTriangles()
{
    return static_cast<int>(makeSphere(kSphereRadius, kSphereSlices, kSphereStacks).indices.size() / 3);
}

bool ReferenceScene::open(GLFWwindow* game)
{
    gameWindow = game;
    // The game's window hints, so that both contexts are alike.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    // Passing the game's window shares buffers, textures and programs between the contexts, but
    // not container objects such as vertex arrays. Those must be created after the switch to this
    // window.
    window = glfwCreateWindow(appContext->width, appContext->height, "kesto-bench reference", nullptr, game);
    if (!window) {
        glfwMakeContextCurrent(gameWindow);
        return false;
    }
    glfwSetWindowPos(window, appContext->width + 20, 0);
    glfwMakeContextCurrent(window);
    glClearColor(kSkyColor.r, kSkyColor.g, kSkyColor.b, 1.0f);
    // Depth testing is state of this context and off by default. The outlines rely on it to be
    // hidden behind the fills.
    glEnable(GL_DEPTH_TEST);

    objects = std::make_unique<ReferenceSceneObjects>();
    objects->fillProgram = buildProgram(kFillVertex, kFillFragment);
    objects->outlineProgram = buildProgram(kOutlineVertex, kOutlineFragment);
    const bool built = objects->fillProgram != 0 && objects->outlineProgram != 0;
    if (built) {
        setUpCamera(*objects);
        addBoxes(*objects);
        addMeshes(*objects);
        addSnow(*objects);
    }
    // The game's context is current again on success and on failure alike, so the caller can carry
    // on drawing.
    glfwMakeContextCurrent(gameWindow);
    if (!built)
        close();
    return built;
}

void ReferenceScene::drawFrame(float frameTimeMs, const std::string& screenshotPath)
{
    if (!window)
        return;
    glfwMakeContextCurrent(window);

    // Timing starts after the context switch, which is therefore not counted as part of the frame.
    beginFrameTiming();
    drawScene(*objects, frameTimeMs);
    glfwSwapBuffers(window);
    markFramePhase(FramePhase::Swap);
    endFrameTiming();
    // Read after the timing has ended, so counting adds nothing to the measured frame. The sum and
    // the frame count grow together, which allows an average per frame.
    particleSum += objects->snow->liveCount();
    ++frames;

    if (!screenshotPath.empty()) {
        // The back buffer is undefined after a swap: draw once more, untimed, and read it back.
        const bool profiling = frameProfile.enabled;
        // The redraw passes the same phase marks as a timed frame, so profiling is off meanwhile.
        // The earlier setting is then restored, rather than simply switched on.
        frameProfile.enabled = false;
        drawScene(*objects, 0.0f);
        saveBackBuffer(screenshotPath);
        frameProfile.enabled = profiling;
    }

    glfwMakeContextCurrent(gameWindow);
}

// Does nothing when no window is open, so it may be called repeatedly; open() uses it after a
// failed build and the destructor calls it again.
void ReferenceScene::close()
{
    if (!window)
        return;
    // Its vertex arrays and transform feedback belong to its own context.
    glfwMakeContextCurrent(window);
    objects.reset();
    glfwMakeContextCurrent(gameWindow);
    // Comes last, because destroying the window destroys its context, and the objects above need
    // that context to be deleted.
    glfwDestroyWindow(window);
    window = nullptr;
}
