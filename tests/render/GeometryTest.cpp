/*
 * Checks the render geometry from both ends: the functions that build and reorder vertex lists,
 * and the Geometry node that uploads, places, culls and draws them. The plain TEST cases compare
 * lists and need no GL context, while the GeometryTest cases run on a fixture that sets up a
 * context, a material and a culling frustum. Draws are judged by what the GL reports afterwards: a
 * primitive count, a uniform read back from a program, or a state query. The draw flags, culling
 * frustum and polygon mode lie outside the Geometry objects, so a case sets them before it draws.
 */
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "render/Frustum.h"
#include "render/Geometry.h"
#include "render/Material.h"
#include "render/MeshPass.h"
#include "render/Shader.h"
#include "render/SharedShaders.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/ExpectVecNear.h"
#include "tests/support/GlTest.h"

namespace {

// Compares element by element with an absolute tolerance. glm indexes a matrix by column first, so
// a translation that differs shows up as column 3 in the message.
void expectMatNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance = 1e-5f)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(actual[column][row], expected[column][row], tolerance) << "column " << column << " row " << row;
}

// Takes the data by value, so the caller's mesh stays without bones. Each vertex is tied half to
// bone 0 and half to bone 1: the weights sum to 1, and the last two slots carry no weight.
GeometryData withBones(GeometryData data)
{
    // Both arrays get one entry per position, since they are per-vertex attributes like the
    // normals.
    data.boneIds.assign(data.positions.size(), glm::ivec4(0, 1, 0, 0));
    data.boneWeights.assign(data.positions.size(), glm::vec4(0.5f, 0.5f, 0.0f, 0.0f));
    return data;
}

} // namespace

TEST(MeshFactories, BoxHasTwentyFourOutwardFacingVertices)
{
    // Three different sizes make a swapped axis show. The corners must lie at half of each size,
    // 1, 2 and 3, which floats hold exactly, so the checks below can use plain equality.
    const GeometryData box = makeBox(2.0f, 4.0f, 6.0f);
    ASSERT_EQ(box.positions.size(), 24u);
    ASSERT_EQ(box.normals.size(), 24u);
    ASSERT_EQ(box.uvs.size(), 24u);
    ASSERT_EQ(box.indices.size(), 36u);
    EXPECT_TRUE(box.boneIds.empty());
    for (const glm::vec3& p : box.positions) {
        EXPECT_EQ(std::abs(p.x), 1.0f);
        EXPECT_EQ(std::abs(p.y), 2.0f);
        EXPECT_EQ(std::abs(p.z), 3.0f);
    }
    // The order of the faces is part of what is checked: face f owns vertices 4f to 4f + 3, so +X,
    // at f = 2, owns vertices 8 to 11.
    const glm::vec3 faceNormals[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const glm::vec2 faceUvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles that share the diagonal between corners 0 and 2. For face 1 the expected
    // indices are 4, 5, 6, 6, 7, 4.
    const unsigned pattern[6] = {0, 1, 2, 2, 3, 0};
    for (unsigned f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        for (unsigned v = 0; v < 4; ++v) {
            EXPECT_EQ(box.normals[4 * f + v], faceNormals[f]);
            EXPECT_EQ(box.uvs[4 * f + v], faceUvs[v]);
            // Every vertex lies on its face's side of the box.
            EXPECT_GT(glm::dot(box.positions[4 * f + v], faceNormals[f]), 0.0f);
        }
        for (unsigned i = 0; i < 6; ++i)
            EXPECT_EQ(box.indices[6 * f + i], 4 * f + pattern[i]);
        // Counter-clockwise seen from outside, so back-face culling keeps the outer side.
        for (unsigned t = 0; t < 2; ++t) {
            // Corners are fetched through the index list, so the winding tested is the one that is
            // drawn. Face 1, second triangle, starts at index 6 + 3 = 9 and reads vertices 6, 7
            // and 4.
            const glm::vec3& a = box.positions[box.indices[6 * f + 3 * t]];
            const glm::vec3& b = box.positions[box.indices[6 * f + 3 * t + 1]];
            const glm::vec3& c = box.positions[box.indices[6 * f + 3 * t + 2]];
            // The cross product of two edges points towards the side from which the corners run
            // counter-clockwise. A positive dot product with the face normal therefore means the
            // triangle faces outwards.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), faceNormals[f]), 0.0f);
        }
    }
}

TEST(MeshFactories, QuadFacesPlusZWithTextureOriginTopLeft)
{
    const GeometryData quad = makeQuad(2.0f, 2.0f, 0.0f);
    // Corners run counter-clockwise from the top right. The texture's v grows downwards, so the
    // corners at y = 1 have v = 0 and those at y = -1 have v = 1.
    const std::vector<glm::vec3> positions = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    const std::vector<glm::vec2> uvs = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    EXPECT_EQ(quad.positions, positions);
    EXPECT_EQ(quad.uvs, uvs);
    EXPECT_EQ(quad.normals, std::vector<glm::vec3>(4, glm::vec3(0, 0, 1)));
    EXPECT_EQ(quad.indices, (std::vector<unsigned>{0, 1, 2, 2, 3, 0}));
    // The third argument moves the quad along z by half its value, as the sizes are halved for x
    // and y. Halving a float loses nothing, so exact equality holds even for 0.11 and 0.13.
    EXPECT_EQ(makeQuad(0.11f, 0.13f, 0.2f).positions[0], glm::vec3(0.055f, 0.065f, 0.1f));
    // The edges are (-2, 0, 0) and (-2, -2, 0), whose cross product has z = 4: the first triangle
    // is counter-clockwise when seen from +Z.
    const glm::vec3 winding = glm::cross(positions[1] - positions[0], positions[2] - positions[0]);
    EXPECT_GT(winding.z, 0.0f);
}

// Gives each case a context, one material and one frustum. The frustum is also installed as the
// culling frustum that draws test against, so a mesh must lie in front of the origin along -z to
// be drawn, unless culling is switched off for it.
class GeometryTest : public GlTest {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base class only returns from the base's own SetUp. The check
        // after it is what stops this one from making GL calls without a context.
        GlTest::SetUp();
        if (HasFatalFailure())
            return; // no context: nothing below can run
        // The material below is built from cellShader, so the shared shaders are made first.
        createSharedShaders();
        material = std::make_shared<Material>(cellShader, glm::vec3(0.8f, 0.3f, 0.2f));
        frustum = std::make_shared<Frustum>();
        // Eye at the origin looking down -z.
        frustum->setLens(90.0f, 1.0f, 1.0f, 100.0f);
        frustum->setView(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        setCullingFrustum(frustum);
    }
    // Undoes what outlives a case. The polygon mode is context state, so it is reset before the
    // base class tears down its part.
    void TearDown() override
    {
        setCullingFrustum(nullptr);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        GlTest::TearDown();
    }

    // A cube of side 1 centred on its own origin, 12 triangles in all. Its corners are sqrt 0.75,
    // about 0.87, from the centre, which decides the culling cases near a plane.
    std::shared_ptr<Geometry> box(const glm::mat4& local = glm::mat4(1.0f))
    {
        return std::make_shared<Geometry>(local, makeBox(1.0f, 1.0f, 1.0f), material);
    }

    // Returns the triangles of the whole subtree, because draw also visits the children. The
    // counter is made before the draw and read after it; with outlines on, a mesh counts twice,
    // once for its hull and once for its fill.
    static GLuint countPrimitives(Geometry& geometry, bool outline)
    {
        PrimitiveCounter counter;
        geometry.draw(outline, false, 0.0f);
        return counter.count();
    }

    std::shared_ptr<Material> material;
    std::shared_ptr<Frustum> frustum;
};

TEST_F(GeometryTest, ConstructorsPrintWhatTheyMade)
{
    // The constructors print as they run, so the capture has to exist before either object is
    // made.
    CaptureStdout capture;
    auto group = std::make_shared<Geometry>();
    auto mesh = box();
    EXPECT_EQ(capture.text(), "Created empty geometry\nSet full geometry\n");
    // A node made without data creates no vertex array and keeps the name 0. It serves only to
    // group and place its children.
    EXPECT_FALSE(group->hasBuffers);
    EXPECT_EQ(group->vao, 0u);
    EXPECT_TRUE(mesh->hasBuffers);
    EXPECT_EQ(mesh->indexCount, 36u);
    EXPECT_TRUE(mesh->cullable);
    EXPECT_EQ(mesh->uprightRotation, glm::mat4(1.0f));
}

TEST_F(GeometryTest, EnablesOnlyTheAttributesTheDataHas)
{
    // Clearing the texture coordinates of a full box gives the case without them; the copy in the
    // table is then reused with bones added.
    GeometryData noUvs = makeBox(1, 1, 1);
    noUvs.uvs.clear();
    // The four combinations of texture coordinates and bones, so that neither attribute can depend
    // on the other by accident.
    const struct {
        const char* what;
        GeometryData data;
        bool uvs, bones;
    } cases[] = {
        {"box", makeBox(1, 1, 1), true, false},
        {"no uvs", noUvs, false, false},
        {"bones", withBones(makeBox(1, 1, 1)), true, true},
        {"bones, no uvs", withBones(noUvs), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Geometry geometry(glm::mat4(1.0f), c.data, material);
        EXPECT_EQ(geometry.hasBones, c.bones);
        EXPECT_EQ(geometry.uvBuffer != 0, c.uvs);
        EXPECT_EQ(geometry.boneIdBuffer != 0, c.bones);
        EXPECT_EQ(geometry.boneWeightBuffer != 0, c.bones);
        // Enabled flags, attribute buffers and the index buffer binding belong to the vertex
        // array, so the queries below only speak of this geometry while its array is bound.
        glBindVertexArray(geometry.vao);
        // The place in this list is the attribute location. Locations 0, 1 and 5 are on for each
        // mesh here, 2 follows the texture coordinates, and 3 and 4 follow the bones.
        const bool expectedEnabled[6] = {true, true, c.uvs, c.bones, c.bones, true};
        for (GLuint location = 0; location < 6; ++location) {
            GLint enabled = 0;
            glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            EXPECT_EQ(enabled != 0, expectedEnabled[location]) << "attribute " << location;
        }
        GLint elementBuffer = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
        EXPECT_EQ(static_cast<GLuint>(elementBuffer), geometry.indexBuffer) << "the vertex array keeps its indices";
        GLint outlineNormals = 0;
        glGetVertexAttribiv(kOutlineNormalAttribute, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &outlineNormals);
        EXPECT_NE(geometry.outlineNormalBuffer, 0u) << "a box's corners are shared by three faces";
        EXPECT_EQ(static_cast<GLuint>(outlineNormals), geometry.outlineNormalBuffer);
        // Bone ids must reach the shader as integers. Set up as an ordinary attribute they would
        // be converted to floats, and the integer flag would read false, as it rightly does for
        // the weights.
        if (c.bones) {
            GLint integer = 0, type = 0, size = 0;
            glGetVertexAttribiv(kBoneIdAttribute, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
            glGetVertexAttribiv(kBoneIdAttribute, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
            glGetVertexAttribiv(kBoneIdAttribute, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
            EXPECT_EQ(integer, GL_TRUE);
            EXPECT_EQ(type, GL_INT);
            EXPECT_EQ(size, 4);
            glGetVertexAttribiv(kBoneWeightAttribute, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
            EXPECT_EQ(integer, GL_FALSE);
        }
        glBindVertexArray(0);
    }

    // No vertex shares its place with another: the hull pushes along the normals themselves.
    Geometry quad(glm::mat4(1.0f), makeQuad(1, 1, 0), material);
    // Name 0 means no separate buffer was made. The outline attribute is still enabled and must
    // then read from the normal buffer, which the query below confirms.
    EXPECT_EQ(quad.outlineNormalBuffer, 0u);
    glBindVertexArray(quad.vao);
    GLint outlineNormals = 0;
    glGetVertexAttribiv(kOutlineNormalAttribute, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &outlineNormals);
    EXPECT_EQ(static_cast<GLuint>(outlineNormals), quad.normalBuffer);
    glBindVertexArray(0);
}

// The hull's push carries each vertex's mitre in w: a box's corners push out along their diagonal,
// by sqrt 3 so that each face moves out by the full width; without shared places the push follows
// the normal itself, three components, and the GL's w of 1 is the mitre.
TEST_F(GeometryTest, OutlinePushCarriesTheMitreInW)
{
    // Uneven sides on purpose: the mitre depends only on the angles between the faces, so the
    // box's proportions must not change it.
    Geometry box(glm::mat4(1.0f), makeBox(2, 1, 3), material);
    glBindVertexArray(box.vao);
    GLint size = 0;
    glGetVertexAttribiv(kOutlineNormalAttribute, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    EXPECT_EQ(size, 4);
    std::vector<glm::vec4> pushes(24);
    glBindBuffer(GL_ARRAY_BUFFER, box.outlineNormalBuffer);
    // Reads the data back from the GL, one vec4 for each of the box's 24 vertices, so the check
    // covers what was uploaded and not just what was computed.
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(pushes.size() * sizeof(glm::vec4)), pushes.data());
    // At a corner the averaged normal is (1, 1, 1) / sqrt 3 up to signs. Its dot product with any
    // of the three face normals is 1 / sqrt 3, and the inverse of that is the expected w.
    for (const glm::vec4& push : pushes)
        EXPECT_NEAR(push.w, std::sqrt(3.0f), 1e-5f);

    Geometry quad(glm::mat4(1.0f), makeQuad(1, 1, 0), material);
    glBindVertexArray(quad.vao);
    glGetVertexAttribiv(kOutlineNormalAttribute, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    // The same attribute has three components here because it reads plain normals.
    EXPECT_EQ(size, 3);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TEST_F(GeometryTest, DestructorDeletesWhatWasCreated)
{
    // The names are copied out of the inner block, as the geometry that owns them is gone when
    // they are tested again.
    GLuint vao = 0;
    std::vector<GLuint> buffers;
    {
        // Bones, texture coordinates and shared corners together give this mesh all seven buffers
        // listed below. A missing one would have the name 0, which glIsBuffer reports as no
        // buffer.
        Geometry geometry(glm::mat4(1.0f), withBones(makeBox(1, 1, 1)), material);
        vao = geometry.vao;
        buffers = {geometry.positionBuffer, geometry.indexBuffer, geometry.normalBuffer, geometry.uvBuffer,
                   geometry.boneIdBuffer, geometry.boneWeightBuffer, geometry.outlineNormalBuffer};
        for (GLuint buffer : buffers)
            EXPECT_TRUE(glIsBuffer(buffer));
        EXPECT_TRUE(glIsVertexArray(vao));
    }
    for (GLuint buffer : buffers)
        EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_FALSE(glIsVertexArray(vao));
}

TEST_F(GeometryTest, BoundingSphereFollowsTheLocalTurnButNotItsTranslation)
{
    // Scales by 2 first and then moves by 100 along x. The sphere must show the scale but not the
    // move.
    const glm::mat4 local = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(100.0f, 0.0f, 0.0f)), glm::vec3(2.0f));
    GeometryData data = makeBox(2.0f, 4.0f, 6.0f);
    // Shifts the box off its own origin. With a centred box the sphere's centre would be zero
    // whether or not the local scale were applied to it.
    for (glm::vec3& p : data.positions)
        p += glm::vec3(1.0f, 0.0f, 0.0f);
    Geometry geometry(local, data, material);
    // The shifted centre (1, 0, 0) doubles to (2, 0, 0), without the 100. The half diagonal of a 2
    // by 4 by 6 box is sqrt(1 + 4 + 9), and the radius is twice that.
    expectVecNear(geometry.boundingCenter, glm::vec3(2.0f, 0.0f, 0.0f));
    EXPECT_NEAR(geometry.boundingRadius, 2.0f * std::sqrt(14.0f), 1e-5f);
}

TEST_F(GeometryTest, PlacementRotationAndUpright)
{
    auto geometry = box();
    // The position is kept as the translation column of placement, so getPosition and placement[3]
    // must agree.
    geometry->setPosition(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(geometry->getPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(geometry->placement[3], glm::vec4(1.0f, 2.0f, 3.0f, 1.0f));

    geometry->setRotation(1.5707964f, glm::vec3(0.0f, 0.0f, -7.0f)); // the axis is normalised
    // A quarter turn about -Z takes +X to -Y. Left at length 7, the axis would distort the matrix.
    // The vector has w = 0, so it is turned as a direction.
    expectVecNear(glm::vec3(geometry->rotation * glm::vec4(1, 0, 0, 0)), glm::vec3(0, -1, 0));

    // Switching upright also drops the rotation set before, so code that needs both has to call
    // setRotation afterwards. The upright turn itself is kept apart in uprightRotation and takes
    // +Z to +Y and +Y to -Z.
    geometry->setUpright(true);
    EXPECT_EQ(geometry->rotation, glm::mat4(1.0f));
    expectVecNear(glm::vec3(geometry->uprightRotation * glm::vec4(0, 0, 1, 0)), glm::vec3(0, 1, 0));
    expectVecNear(glm::vec3(geometry->uprightRotation * glm::vec4(0, 1, 0, 0)), glm::vec3(0, 0, -1));
    geometry->setUpright(false);
    EXPECT_EQ(geometry->uprightRotation, glm::mat4(1.0f));
}

TEST_F(GeometryTest, TransformsAndCullabilityReachTheWholeTree)
{
    // A chain of three levels, so that a function that stops at the direct children fails.
    auto root = std::make_shared<Geometry>();
    const glm::mat4 childLocal = glm::translate(glm::mat4(1.0f), glm::vec3(0, 5, 0));
    auto child = box(childLocal);
    auto grandchild = box();
    root->children.push_back(child);
    child->children.push_back(grandchild);

    root->setCullable(false);
    EXPECT_FALSE(root->cullable);
    EXPECT_FALSE(child->cullable);
    EXPECT_FALSE(grandchild->cullable);

    const glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
    // The matrix passed is already the model matrix of the node, so the child takes it unchanged.
    // Each further level adds its parent's local transform: the grandchild ends at (1, 2, 3) + (0,
    // 5, 0) = (1, 7, 3).
    root->propagateParentTransform(m);
    EXPECT_EQ(root->placement, glm::mat4(1.0f)) << "propagation leaves the node itself alone";
    EXPECT_EQ(child->placement, m);
    EXPECT_EQ(grandchild->placement, m * childLocal);
}

TEST_F(GeometryTest, DrawCallsPerMesh)
{
    // A box is 12 triangles per draw call; the query counts what the GL really processed.
    const struct {
        // With outlines on, the fill and the hull make 12 + 12 = 24. The wireframe view draws no
        // hull, so asking for outlines there still gives 12.
        bool outline, wireframe;
        GLuint primitives;
    } cases[] = {{false, false, 12}, {true, false, 24}, {true, true, 12}, {false, true, 12}};
    auto geometry = box();
    geometry->setPosition(0.0f, 0.0f, -5.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "outline " << c.outline << " wireframe " << c.wireframe);
        drawFlags.wireframe = c.wireframe;
        // The flag and the GL's polygon mode are separate, and draw does not set the mode. The
        // test puts both in step, as the caller has to.
        glPolygonMode(GL_FRONT_AND_BACK, c.wireframe ? GL_LINE : GL_FILL);
        EXPECT_EQ(countPrimitives(*geometry, c.outline), c.primitives);
        // Two elements, because the GL may answer GL_POLYGON_MODE with one value for front faces
        // and one for back faces.
        GLint mode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, mode);
        EXPECT_EQ(mode[0], c.wireframe ? GL_LINE : GL_FILL) << "wireframe leaves the debug key's mode alone";
    }
}

TEST_F(GeometryTest, OutlineHullGetsTheModelAndTheScreenAndFillStateIsLeftSet)
{
    auto geometry = box();
    geometry->setPosition(10.0f, 0.0f, 0.0f);
    drawFlags.frustumCulling = false; // (10, 0, 0) is beside the test frustum's eye
    // Asks for a width other than the 1 expected after the draw, so that the draw has something to
    // put back.
    glLineWidth(3.0f);
    geometry->draw(true, false, 0.0f);

    const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 0.0f, 0.0f));
    Shader& outline = *geometry->outlineProgram();
    Shader& fill = geometry->fillProgram();
    // Local transform and rotation are the identity, so the model matrix is the placement alone.
    // Both programs need it, or the hull would part from the fill.
    expectMatNear(readUniformMat4(outline, "modelMatrix"), model);
    expectMatNear(readUniformMat4(fill, "modelMatrix"), model);
    const glm::vec3 screen = readUniformVec3(outline, "outlineScreen");
    EXPECT_EQ(screen, glm::vec3(kGlTestWidth, kGlTestHeight, kOutlineWidthPixels)) << "viewport and width in pixels";
    // The GL answers -1 for a name that is not an active uniform, which shows that the program was
    // built without it.
    EXPECT_EQ(fill.getUniformLocation("hasBones"), -1) << "a mesh without bones draws without the bone code";
    EXPECT_EQ(outline.getUniformLocation("hasBones"), -1);

    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f) << "outlines are triangles: lines are one pixel wide outside the wireframe view";
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL)) << "the hull's depth offset does not outlast the pass";
    GLint cullFace = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    EXPECT_EQ(cullFace, GL_BACK);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    // The hull pass needs culling for itself, so it has to restore what the flag asks for instead
    // of simply leaving culling on. Both a fill draw and an outline draw are tried with the flag
    // off.
    drawFlags.backfaceCulling = false;
    geometry->draw(false, false, 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    geometry->draw(true, false, 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "also after the outlines, which cull front faces";

    drawFlags.wireframe = true;
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    geometry->draw(true, false, 0.0f);
    glGetFloatv(GL_LINE_WIDTH, &width);
    // Not every context can draw lines wider than one pixel, so the expected width depends on the
    // one in use.
    EXPECT_EQ(width, contextDrawsWideLines() ? kWireframeLineWidth : 1.0f) << "the wireframe view keeps wide lines";
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

TEST(OutlineNormals, VerticesAtOnePlaceShareTheirAveragedNormal)
{
    // A box's corner is three vertices, one per face: they move together, along the diagonal.
    const GeometryData box = makeBox(2.0f, 2.0f, 2.0f);
    // The result runs parallel to the positions, one averaged normal per vertex, or is empty when
    // there is nothing to average.
    const std::vector<glm::vec3> averaged = averagedNormals(box.positions, box.normals);
    ASSERT_EQ(averaged.size(), box.positions.size());
    for (std::size_t i = 0; i < box.positions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(glm::length(averaged[i]), 1.0f, 1e-5f);
        // Holds only because the box is a cube: the corner (1, 1, 1) lies along the sum of its
        // three face normals. With uneven sides the position would point elsewhere.
        const glm::vec3 expected = glm::normalize(box.positions[i]); // corners of a centred cube
        EXPECT_NEAR(glm::dot(averaged[i], expected), 1.0f, 1e-5f);
    }

    // Nothing shared: the normals serve as they are. Too few normals: so do they (none made).
    const GeometryData quad = makeQuad(1.0f, 1.0f, 0.0f);
    // An empty result tells the caller to use the normals themselves, which is how a quad ends up
    // without an outline normal buffer.
    EXPECT_TRUE(averagedNormals(quad.positions, quad.normals).empty());
    EXPECT_TRUE(averagedNormals(box.positions, std::vector<glm::vec3>(3, glm::vec3(0.0f, 1.0f, 0.0f))).empty());

    // Opposite normals at one place (a two-sided sheet) cancel: each vertex keeps its own.
    const std::vector<glm::vec3> sheet = {{0.0f, 0.0f, 0.0f}, {-0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    // Vertices 0 and 1 share a place, and their normals add up to zero, which cannot be
    // normalised. The third vertex stands alone and simply keeps its normal.
    const std::vector<glm::vec3> sides = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}};
    const std::vector<glm::vec3> kept = averagedNormals(sheet, sides);
    // If -0 and 0 were taken as two places, no place would be shared and the result would be
    // empty, so the size already tests the comparison.
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], sides[0]);
    EXPECT_EQ(kept[1], sides[1]) << "-0 and 0 are one place, and the sum vanishes there";
    EXPECT_EQ(kept[2], sides[2]);
}

TEST_F(GeometryTest, ModelMatrixComposesParentPlacementRotationAndLocal)
{
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 2.0f));
    auto geometry = box(local);
    geometry->setUpright(true); // +Z of the model becomes +Y
    geometry->setPosition(1.0f, 0.0f, -10.0f);
    geometry->draw(false, false, 0.0f);
    const glm::mat4 model = readUniformMat4(geometry->fillProgram(), "modelMatrix");
    // The local offset (0, 0, 2) is turned to (0, 2, 0) by the upright rotation, and the placement
    // then adds (1, 0, -10). Applied in another order, the offset would not land on y = 2.
    expectVecNear(glm::vec3(model[3]), glm::vec3(1.0f, 2.0f, -10.0f));

    // A child is drawn in its parent's model space, through its own local transform.
    auto child = box(glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, 0.0f, 0.0f)));
    geometry->children.push_back(child);
    geometry->draw(false, false, 0.0f);
    const glm::mat4 childModel = readUniformMat4(child->fillProgram(), "modelMatrix");
    // The child's offset of 3 along x is not changed by the parent's upright turn, which is about
    // the x axis, so it adds to the parent's (1, 2, -10).
    expectVecNear(glm::vec3(childModel[3]), glm::vec3(4.0f, 2.0f, -10.0f));
    // The parent's matrix does not stay behind in the child: after a draw the child's placement is
    // the identity.
    EXPECT_EQ(child->placement, glm::mat4(1.0f));
}

TEST_F(GeometryTest, CullingSkipsOnlyWhatIsOutsideAndAsked)
{
    // The counter includes triangles that end up off screen, so a box behind the eye counts 12
    // once culling is off. In the last case the sphere around z = -0.5 reaches from about 0.37 to
    // -1.37, across the near plane at -1, and an intersecting sphere must be kept.
    const struct {
        const char* what;
        glm::vec3 position;
        bool frustumCulling, cullable;
        GLuint primitives;
    } cases[] = {
        {"inside", {0, 0, -5}, true, true, 12},
        {"behind the eye", {0, 0, 5}, true, true, 0},
        {"behind, culling off", {0, 0, 5}, false, true, 12},
        {"behind, not cullable", {0, 0, 5}, true, false, 12},
        {"straddling the near plane", {0, 0, -0.5f}, true, true, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto geometry = box();
        geometry->setPosition(c.position.x, c.position.y, c.position.z);
        geometry->setCullable(c.cullable);
        drawFlags.frustumCulling = c.frustumCulling;
        EXPECT_EQ(countPrimitives(*geometry, false), c.primitives);
    }
}

TEST_F(GeometryTest, ACulledParentStillDrawsItsChildren)
{
    auto parent = box();
    parent->setPosition(0.0f, 0.0f, 50.0f); // behind the eye
    // Seen from the eye, this child lies at z = 50 - 60 = -10, in view, and the other at 50 + 10 =
    // 60, behind it. The parent itself is culled, yet its placement still carries both.
    auto inside = box(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -60.0f)));
    auto outside = box(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 10.0f)));
    parent->children = {inside, outside};
    EXPECT_EQ(countPrimitives(*parent, false), 12u) << "only the child in view";
    EXPECT_EQ(countPrimitives(*parent, true), 24u);

    // A grouping node has nothing to test and passes its children on.
    auto group = std::make_shared<Geometry>();
    // The same child under a node with the same placement lands at z = -10 again, so the result
    // must not depend on whether the parent has a mesh.
    group->setPosition(0.0f, 0.0f, 50.0f);
    group->children = {inside};
    EXPECT_EQ(countPrimitives(*group, false), 12u);
}

// The test a whole object gets before its meshes are tested one by one may only save work: it never
// hides a mesh whose own sphere is in view. Objects of a parent mesh and three offset child meshes,
// placed all around the eye, turned and scaled (unevenly too), draw exactly the meshes whose own
// spheres the frustum keeps.
TEST_F(GeometryTest, AWholeObjectIsCulledOnlyWhenNoneOfItsMeshesIsInView)
{
    const glm::vec3 offsets[] = {{6.0f, 0.0f, 0.0f}, {0.0f, 9.0f, -3.0f}, {-2.0f, -4.0f, 12.0f}};
    const glm::mat4 scales[] = {glm::mat4(1.0f), glm::scale(glm::mat4(1.0f), glm::vec3(3.0f)),
                                glm::scale(glm::mat4(1.0f), glm::vec3(0.5f, 4.0f, 1.0f))};
    // A fixed seed gives the same objects on each run, so a round named in a failure can be looked
    // at again.
    std::uint32_t seed = 12345u;
    const auto random = [&seed](float low, float high) {
        // Relies on unsigned overflow, which wraps by definition. The upper 24 bits divided by 2
        // to the 24th give a fraction from 0 up to but not including 1, and a float holds each
        // such value exactly.
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    int wholeObjectsOut = 0;
    for (int round = 0; round < 300; ++round) {
        auto parent = box();
        for (const glm::vec3& offset : offsets)
            parent->children.push_back(box(glm::translate(glm::mat4(1.0f), offset)));
        const glm::vec3 at(random(-120.0f, 120.0f), random(-60.0f, 60.0f), random(-140.0f, 60.0f));
        // Written directly because setPosition takes no scale. The three scales take turns, 100
        // rounds each.
        parent->placement = glm::translate(glm::mat4(1.0f), at) * scales[round % 3];
        // The axis has y = 1, so it can never have zero length, whatever the other two components
        // are.
        parent->setRotation(random(0.0f, 6.283f), glm::vec3(random(-1.0f, 1.0f), 1.0f, random(-1.0f, 1.0f)));

        // Each mesh's own sphere, as the mesh's own test takes it.
        const glm::mat4 extra = parent->uprightRotation * parent->rotation;
        // The same product that draw uploads: placement, then the upright turn and rotation, then
        // the local transform.
        const glm::mat4 model = parent->placement * extra * parent->localTransform;
        const auto seen = [&](const glm::vec3& centre, float radius) {
            // A sphere that merely touches the frustum counts as seen, so only Outside may hide a
            // mesh.
            return frustum->testSphere(centre, radius) != SphereTest::Outside;
        };
        GLuint expected = 0;
        // The bounding centre already includes the local transform's turn, so only the node's own
        // rotation is added. With w = 0 it is turned but not moved, since the model matrix
        // supplies the position.
        if (seen(glm::vec3(model[3]) + glm::vec3(extra * glm::vec4(parent->boundingCenter, 0.0f)), parent->boundingRadius))
            expected += 12;
        for (const auto& child : parent->children) {
            const glm::mat4 childModel = model * child->localTransform;
            if (seen(glm::vec3(childModel[3]) + child->boundingCenter, child->boundingRadius))
                expected += 12;
        }
        // A wholly culled object leaves its meshes untouched, as its meshes are never visited.
        const glm::mat4 untouched = glm::translate(glm::mat4(1.0f), glm::vec3(7.0f));
        // Serves as a mark. Drawing a child resets its placement to the identity, so a child that
        // still has this matrix after the draw was never visited.
        parent->children[0]->placement = untouched;
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(countPrimitives(*parent, false), expected);
        if (parent->children[0]->placement == untouched)
            ++wholeObjectsOut;
    }
    // Without this bound the test would also pass if the whole-object check never fired, as the
    // meshes' own tests give the right count by themselves.
    EXPECT_GT(wholeObjectsOut, 60) << "objects far out of view are skipped with one test";
}

TEST_F(GeometryTest, SkinnedMeshSendsHasBonesAndEveryBoneToBothPrograms)
{
    Geometry skinned(glm::mat4(1.0f), withBones(makeBox(1, 1, 1)), material);
    // A bone per place of the matrix array, each told apart by its translation.
    constexpr int kBones = 5;
    // Starts from an empty list so that the names and the matrices both number exactly kBones.
    skinned.boneTransforms.clear();
    for (int i = 0; i < kBones; ++i) {
        skinned.bones["bone" + std::to_string(i)];
        // The x translations run from 0.25 to 1.25 in steps of 0.25. None is zero, so a place left
        // at the identity, or filled with its neighbour's matrix, is noticed.
        skinned.boneTransforms.push_back(glm::translate(glm::mat4(1.0f), glm::vec3(0.25f * static_cast<float>(i + 1), 0, 0)));
    }
    skinned.setPosition(0.0f, 0.0f, -5.0f);
    // Also shows that both programs ran, 12 triangles each, before their uniforms are read.
    EXPECT_EQ(countPrimitives(skinned, true), 24u);
    for (Shader* program : {&skinned.fillProgram(), skinned.outlineProgram()}) {
        EXPECT_EQ(readUniformInt(*program, "hasBones"), 1);
        for (int i = 0; i < kBones; ++i) {
            const std::string name = "boneTransforms[" + std::to_string(i) + "]";
            glm::mat4 uploaded(0.0f);
            // Each element is looked up by its own name, because a query returns one matrix and
            // not the array. A name that is not found leaves the zero matrix in place, and the
            // comparison fails.
            glGetUniformfv(program->program, glGetUniformLocation(program->program, name.c_str()), &uploaded[0][0]);
            EXPECT_EQ(uploaded, skinned.boneTransforms[static_cast<std::size_t>(i)]) << name;
        }
    }
}

TEST(FlatFaces, EveryTriangleOfOneNormalButForRounding)
{
    const GeometryData box = makeBox(2.0f, 1.0f, 3.0f);
    const GeometryData quad = makeQuad(1.0f, 1.0f, 0.0f);
    std::vector<glm::vec3> smooth = averagedNormals(box.positions, box.normals); // the corners' diagonals
    std::vector<glm::vec3> rounded = box.normals;
    // Together with the bent corner below, this brackets the tolerance: a deviation of 1e-7 must
    // pass and one of 0.01 must not.
    rounded[2].x = 1e-7f; // one corner of one face off by what rounding leaves
    std::vector<glm::vec3> bent = box.normals;
    bent[2].x = 0.01f; // a hundredth of a radian: a face the bands could show as curved
    std::vector<glm::vec3> longer = quad.normals;
    // Flatness is about direction, so normals of different lengths still agree.
    longer[1] *= 3.0f; // the same direction, another length
    std::vector<glm::vec3> signedZero = quad.normals;
    signedZero[1].x = -0.0f;
    std::vector<glm::vec3> none = quad.normals;
    // A normal of zero length has no direction to compare, so its triangle cannot count as flat.
    none[1] = glm::vec3(0.0f);
    // A mesh is flat when the three normals of each whole triangle agree. Lists that give no
    // evidence, being empty or pointing past the 24 normals, are not flat, while indices left over
    // after the last whole triangle do not count.
    const struct {
        const char* what;
        std::vector<unsigned> indices;
        std::vector<glm::vec3> normals;
        bool flat;
    } cases[] = {
        {"a box", box.indices, box.normals, true},
        {"a quad", quad.indices, quad.normals, true},
        {"a box with averaged normals", box.indices, smooth, false},
        {"one corner off by rounding", box.indices, rounded, true},
        {"one corner bent", box.indices, bent, false},
        {"one normal longer", quad.indices, longer, true},
        {"-0 beside 0", quad.indices, signedZero, true},
        {"a normal of no length", quad.indices, none, false},
        {"no triangles", {}, box.normals, false},
        {"an index past the normals", {0, 1, 24}, box.normals, false},
        {"a trailing part triangle ignored", {0, 1, 2, 3}, box.normals, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(facesAreFlat(c.indices, c.normals), c.flat);
    }
}

// The fill list of a flat-shaded mesh: the same triangles, turned so that a corner of each
// triangle's own (its normal the face's) comes last, the other corners any vertex at that place
// (position and texture coordinate bit for bit), and fewer vertices in use than the mesh's list.
TEST(FaceCornerTriangles, SameTrianglesOwnCornerLastFewerVertices)
{
    const GeometryData box = makeBox(2.0f, 1.0f, 3.0f); // texture seams at every edge
    GeometryData plainBox = box;
    // Without texture coordinates only the position has to match, so corners of different faces
    // can stand in for each other and fewer vertices remain.
    plainBox.uvs.clear();
    GeometryData strip; // a quad of two triangles whose shared edge has two vertices each side
    // Vertices 2 and 3 share a place, as do 0 and 5, so six vertices cover four places.
    strip.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    strip.indices = {0, 1, 2, 3, 4, 5};
    const struct {
        const char* what;
        const GeometryData& data;
        std::size_t mostVertices; // in use afterwards
    } cases[] = {
        {"a box without texture", plainBox, 12},
        {"a textured box (seams kept)", box, 20},
        {"two triangles of one face", strip, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<unsigned> turned = faceCornerTriangles(c.data.positions, c.data.uvs, c.data.indices);
        ASSERT_EQ(turned.size(), c.data.indices.size());
        const bool hasUvs = !c.data.uvs.empty();
        for (std::size_t t = 0; t < turned.size(); t += 3) {
            const unsigned* own = &c.data.indices[t];
            // The last corner must be one of the triangle's own indices, not just one at the same
            // place, because its normal has to be that of the face.
            EXPECT_TRUE(turned[t + 2] == own[0] || turned[t + 2] == own[1] || turned[t + 2] == own[2])
                << "triangle " << t / 3 << " keeps a corner of its own last";
            int matches = 0; // turns of the triangle that put every corner at its place
            // Tries the three rotations of the triangle. Turn 1 compares corners 0, 1, 2 with the
            // original's 1, 2, 0. A rotation keeps the winding, so a triangle turned inside out
            // matches none of them.
            for (int turn = 0; turn < 3; ++turn) {
                bool same = true;
                for (int k = 0; k < 3; ++k) {
                    const unsigned a = turned[t + static_cast<std::size_t>(k)], b = own[(k + turn) % 3];
                    // The texture coordinates are only read when the mesh has them; for an empty
                    // list the index would be out of range.
                    same = same && c.data.positions[a] == c.data.positions[b] && (!hasUvs || c.data.uvs[a] == c.data.uvs[b]);
                }
                matches += same;
            }
            EXPECT_GE(matches, 1) << "triangle " << t / 3 << " is the same triangle, the same way round";
        }
        const std::set<unsigned> before(c.data.indices.begin(), c.data.indices.end());
        // The sets drop repeats, so their sizes are the numbers of different vertices in use.
        const std::set<unsigned> after(turned.begin(), turned.end());
        EXPECT_LE(after.size(), c.mostVertices);
        EXPECT_LT(after.size(), before.size());
    }
}

TEST(FaceCornerTriangles, ListsItCannotReadStayAsTheyAre)
{
    const GeometryData box = makeBox(1.0f, 1.0f, 1.0f);
    // Four coordinates for 24 positions: neither a mesh without texture, which is accepted, nor a
    // complete one.
    const std::vector<glm::vec2> fewUvs(box.uvs.begin(), box.uvs.begin() + 4);
    // Each list must come back unchanged, so a caller can use the result without checking. Unlike
    // facesAreFlat, which ignores a trailing part triangle, this function then leaves the whole
    // list alone.
    const struct {
        const char* what;
        std::vector<unsigned> indices;
        std::vector<glm::vec2> uvs;
    } cases[] = {
        {"an index outside the positions", {0, 1, 24}, box.uvs},
        {"a part triangle", {0, 1, 2, 3}, box.uvs},
        {"fewer uvs than positions", box.indices, fewUvs},
        {"no triangles", {}, box.uvs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(faceCornerTriangles(box.positions, c.uvs, c.indices), c.indices);
    }
}

// The hull's list: each corner becomes a vertex the hull pushes the same way (same position and
// averaged normal, mitre within a thousandth), so that a box's hull shades its 8 corners, not its 24
// vertices; a corner whose face meets it at another angle keeps a vertex of its own.
TEST(HullTriangles, CornersPushedAlikeShareOneVertex)
{
    const GeometryData box = makeBox(2.0f, 1.0f, 3.0f);
    GeometryData bent = box; // vertex 0 (a corner of the +Z face) leans out: another mitre
    // The leaning normal and the Y face's normal meet their corner's averaged normal at the same
    // angle, but the X face's normal meets it at another. That corner therefore needs two
    // vertices, and the hull uses 7 + 2 = 9.
    bent.normals[0] = glm::normalize(glm::vec3(0.0f, -0.3f, 1.0f));
    GeometryData smooth = box; // a rounded box: every copy of a corner with the corner's diagonal
    // Each normal now equals its corner's averaged normal, so the mitre is 1 for all copies and
    // they weld into 8 vertices.
    smooth.normals = averagedNormals(box.positions, box.normals);
    const struct {
        const char* what;
        const GeometryData& data;
        std::size_t vertices; // in use by the hull's list
    } cases[] = {
        {"a box", box, 8},
        {"a box with one leaning corner", bent, 9},
        {"a rounded box", smooth, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<glm::vec3> outline = averagedNormals(c.data.positions, c.data.normals);
        // The averaged normals are passed in and run parallel to the positions, so the function
        // welds by the same values the hull is pushed along.
        const std::vector<unsigned> hull = hullTriangles(c.data.positions, c.data.normals, outline, c.data.indices);
        ASSERT_EQ(hull.size(), c.data.indices.size());
        for (std::size_t i = 0; i < hull.size(); ++i) {
            const unsigned own = c.data.indices[i], standIn = hull[i];
            // The replacement must lie at exactly the same place and share the averaged normal bit
            // for bit or by value; only the mitre, a computed ratio, is given a tolerance.
            EXPECT_EQ(c.data.positions[standIn], c.data.positions[own]) << "corner " << i;
            EXPECT_EQ(outline[standIn], outline[own]) << "corner " << i;
            EXPECT_NEAR(outlineMitre(c.data.normals[standIn], outline[standIn]),
                        outlineMitre(c.data.normals[own], outline[own]), 1e-3f)
                << "corner " << i;
        }
        // Counts distinct vertices. Checking the corners alone would also pass for a list returned
        // without any welding.
        EXPECT_EQ(std::set<unsigned>(hull.begin(), hull.end()).size(), c.vertices);
    }
    EXPECT_NEAR(outlineMitre(box.normals[0], averagedNormals(box.positions, box.normals)[0]), std::sqrt(3.0f), 1e-5f)
        << "a box's corner pushes out along its diagonal by sqrt 3";
}

TEST(HullTriangles, ListsItCannotWeldStayAsTheyAre)
{
    const GeometryData box = makeBox(1.0f, 1.0f, 1.0f);
    const GeometryData quad = makeQuad(1.0f, 1.0f, 0.0f);
    // Computed once from the full box, so the cases with a bad index list fail for that reason
    // only.
    const std::vector<glm::vec3> outline = averagedNormals(box.positions, box.normals);
    // Eight averaged normals for 24 vertices: reading one per vertex would run past the end, so
    // the list has to be left as it is.
    const std::vector<glm::vec3> fewer(outline.begin(), outline.begin() + 8);
    const struct {
        const char* what;
        const GeometryData& data;
        std::vector<glm::vec3> outline;
        std::vector<unsigned> indices;
    } cases[] = {
        {"no two vertices at one place", quad, averagedNormals(quad.positions, quad.normals), quad.indices},
        {"an index outside the vertices", box, outline, {0, 1, 24}},
        {"a part triangle", box, outline, {0, 1, 2, 3}},
        {"fewer averaged normals than vertices", box, fewer, box.indices},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hullTriangles(c.data.positions, c.data.normals, c.outline, c.indices), c.indices);
    }
}
