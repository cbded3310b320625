#pragma once
// Helpers of the import tests: GPU buffers read back, captured output split into lines, and a
// bounding box of an imported model in world axes.

#include <sstream>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/Geometry.h"

// The whole content of a GL buffer as elements of T (empty for buffer 0).
template <typename T>
std::vector<T> readBuffer(GLuint buffer)
{
    std::vector<T> elements;
    if (buffer == 0)
        return elements;
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    GLint size = 0;
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    elements.resize(static_cast<size_t>(size) / sizeof(T));
    if (!elements.empty())
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(elements.size() * sizeof(T)),
                           elements.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return elements;
}

inline std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

struct Box {
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};
    glm::vec3 size() const { return max - min; }
    bool empty() const { return min.x > max.x; }
};

// The rest-pose vertices of every mesh of an imported model, placed as the draw places them at
// the origin: root upright correction x the mesh node's transform.
inline Box worldBox(const Geometry& root)
{
    Box box;
    for (const auto& child : root.children) {
        const glm::mat4 model = root.uprightRotation * root.rotation * child->localTransform;
        for (const glm::vec3& p : readBuffer<glm::vec3>(child->positionBuffer)) {
            const glm::vec3 q = glm::vec3(model * glm::vec4(p, 1.0f));
            box.min = glm::min(box.min, q);
            box.max = glm::max(box.max, q);
        }
    }
    return box;
}
