#include "app/EditorMode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "app/AppContext.h"
#include "app/Frame.h"
#include "app/MainLoop.h"
#include "editor/EditorView.h"
#include "editor/LevelEditor.h"
#include "editor/LevelFolder.h"
#include "files/KeptFile.h"
#include "game/Level.h"
#include "game/LevelFile.h"
#include "game/Pause.h"
#include "input/Gamepad.h"
#include "input/Input.h"
#include "locale/Translation.h"
#include "play/GameRules.h"
#include "records/TimeTrial.h"
#include "render/Camera.h"
#include "render/DataPaths.h"
#include "ui/Menus.h"
#include "ui/LevelSelectScreen.h"
#include "ui/PauseScreen.h"

namespace {

// The camera over a level being made: how far from the point it looks at, how steep, and how fast
// the camera keys and the left stick carry that point (units a second at the distance shown).
constexpr float kEditorDistance = 60.0f;
constexpr float kEditorPitch = 0.6f;
constexpr float kPanPerSecond = 0.8f;
constexpr float kMinPanSpeed = 5.0f;
// A left press and release this close (window pixels) is a click that picks, not a drag.
constexpr double kClickSlop = 4.0;
// Where stand-ins wait for what a level being made does not have yet (the game needs a rabbit,
// Santa and a hat to run): far below anything a level may place.
constexpr float kStandInDepth = -20000.0f;
constexpr float kEditorStickRest = 0.2f;
// The right stick turns the editor's camera this fast at full tilt, radians a second.
constexpr float kStickTurnPerSecond = 2.0f;

enum class Request { None, Open, PlayTest, BackToEditor, Leave };

struct EditorCamera {
    glm::vec3 target{0.0f};
    float yaw = 0.0f;
    float pitch = kEditorPitch;
    float distance = kEditorDistance;
};

struct Session {
    Request request = Request::None;
    std::string copyOf;
    bool open = false;       // the editor (or its play-test) is up
    bool testing = false;    // its play-test runs
    LevelEditor editor;
    std::string name;        // saved as LevelFolder::path()/NAME.txt
    std::uint64_t shownRevision = 0; // the document revision the world was built from
    std::uint64_t savedRevision = 0;
    std::string message;
    std::string before; // the level the game had when the editor opened, played again on leaving
    EditorCamera camera;
    float gameDistance = 0.0f; // the player's orbit distance, given back on leaving
    // A left press: where, to tell a click from a drag.
    bool pressed = false;
    double pressX = 0.0;
    double pressY = 0.0;
};
Session session;

std::string savedPath()
{
    return LevelFolder::path() + "/" + session.name + ".txt";
}

// The first NAME, NAME-2, NAME-3, ... the folder does not hold yet.
std::string freeName(const std::string& wanted)
{
    const std::string folder = LevelFolder::path();
    for (int n = 1;; ++n) {
        const std::string name = n == 1 ? wanted : wanted + "-" + std::to_string(n);
        if (!pathExists(folder + "/" + name + ".txt"))
            return name;
    }
}

// The draft as the game can show it: what every level needs and this one lacks yet stands in far
// below, out of sight.
LevelPlan shownPlan()
{
    LevelPlan plan = session.editor.document().plan();
    bool has[3] = {false, false, false};
    for (const LevelPiece& piece : plan.pieces) {
        has[0] = has[0] || piece.kind == LevelPiece::Kind::Rabbit;
        has[1] = has[1] || piece.kind == LevelPiece::Kind::Hat;
        has[2] = has[2] || piece.kind == LevelPiece::Kind::Santa;
    }
    const LevelPiece::Kind kinds[3] = {LevelPiece::Kind::Rabbit, LevelPiece::Kind::Hat, LevelPiece::Kind::Santa};
    for (int i = 0; i < 3; ++i) {
        if (has[i])
            continue;
        LevelPiece standIn;
        standIn.kind = kinds[i];
        standIn.position = {0.0f, kStandInDepth, 0.0f};
        if (i == 0)
            plan.rabbitStart = standIn.position;
        else if (i == 1)
            plan.hatStart = standIn.position;
        plan.pieces.push_back(standIn);
    }
    plan.path = savedPath();
    plan.name = session.name;
    return plan;
}

void placeCamera()
{
    Camera& camera = *playerCamera;
    camera.target = session.camera.target;
    camera.yaw = session.camera.yaw;
    camera.pitch = session.camera.pitch;
    orbitDistance = session.camera.distance;
    activeCamera = playerCamera;
}

void keepCamera()
{
    session.camera.target = playerCamera->target;
    session.camera.yaw = playerCamera->yaw;
    session.camera.pitch = playerCamera->pitch;
    session.camera.distance = orbitDistance;
}

void showDraft()
{
    showLevel(shownPlan());
    session.shownRevision = session.editor.document().revision();
    menus.closeAll(); // a play-test's after-run panel stays with the play-test
    resetRules();
    setPaused(true);
    // This pass's fixed steps were counted before the editor came back: they would re-aim its
    // camera at the rabbit.
    deltaTimeMs = 0.0f;
    holdTimeTrial(true);
    placeCamera();
}

bool openDocument()
{
    std::string error;
    if (session.copyOf.empty()) {
        session.name = freeName("level");
        // TRANSLATORS: the title a new level starts with in the level editor.
        session.editor.newLevel(savedPath(), tr("My level"));
    } else {
        const std::string path = LevelFile::pathFor(session.copyOf);
        std::string text;
        bool missing = false;
        if (!readKeptFile(dataPath(path), text, missing, error)) {
            std::printf("ERROR: %s\n", error.c_str());
            return false;
        }
        session.name = freeName(LevelFile::nameOf(path) + "-copy");
        if (!session.editor.open(text, savedPath(), error)) {
            std::printf("%s\n", error.c_str());
            return false;
        }
    }
    session.savedRevision = 0;
    session.message.clear();
    const LevelPlan& plan = session.editor.document().plan();
    session.camera = EditorCamera{};
    session.camera.target = plan.rabbitStart;
    return true;
}

void enterEditor()
{
    if (!openDocument())
        return;
    if (!session.open) {
        session.gameDistance = orbitDistance;
        session.before = currentLevel().path();
    }
    session.open = true;
    session.testing = false;
    menus.closeAll();
    showDraft();
    std::printf("editor %s opened\n", session.name.c_str());
    std::fflush(stdout);
}

void startPlayTest()
{
    std::istringstream text(session.editor.document().text());
    LevelPlan plan;
    std::string error;
    if (!LevelFile::parse(text, savedPath(), plan, error)) {
        session.message = error;
        std::printf("editor: %s\n", error.c_str());
        std::fflush(stdout);
        return;
    }
    keepCamera();
    session.testing = true;
    session.message.clear();
    showLevel(std::move(plan));
    resetRules();
    goalTimerMs = 0.0f;
    startTimeTrial(false);
    holdTimeTrial(true);
    setPaused(false);
    orbitDistance = session.gameDistance;
    std::printf("play-test %s started\n", session.name.c_str());
    std::fflush(stdout);
}

void backToEditor()
{
    session.testing = false;
    showDraft();
    std::printf("play-test %s ended\n", session.name.c_str());
    std::fflush(stdout);
}

void leaveEditor()
{
    session.open = false;
    session.testing = false;
    orbitDistance = session.gameDistance;
    // Back in the level select over the level the game had, paused, as after watching a run.
    playLevel(session.before, "started");
    restartRequested = true;
    setPaused(true);
    menus.closeAll();
    menus.open(std::make_unique<PauseScreen>());
    menus.open(std::make_unique<LevelSelectScreen>());
}

void save()
{
    std::string error;
    if (!LevelFolder::save(session.name, session.editor.document().text(), error)) {
        session.message = error;
        std::printf("editor: %s\n", error.c_str());
    } else {
        session.savedRevision = session.editor.document().revision();
        // TRANSLATORS: after a save in the level editor; %s is the file.
        session.message = fillIn(tr("Saved as %s"), {session.name + ".txt"});
        std::printf("editor: saved %s\n", savedPath().c_str());
    }
    std::fflush(stdout);
}

// The point the camera looks at, moved by the keys or the stick on the ground plane as the
// camera faces it (forward is away from the camera), and up or down.
void panCamera(float right, float forward, float up, float deltaMs)
{
    Camera& camera = *playerCamera;
    const float speed = std::fmax(kMinPanSpeed, kPanPerSecond * orbitDistance) * deltaMs / 1000.0f;
    const glm::vec3 ahead{std::sin(camera.yaw), 0.0f, -std::cos(camera.yaw)};
    const glm::vec3 side{std::cos(camera.yaw), 0.0f, std::sin(camera.yaw)};
    camera.target += (ahead * forward + side * right + glm::vec3(0.0f, up, 0.0f)) * speed;
}

// A piece moved by the arrows goes along the world's axis nearest to the camera's view.
glm::vec3 stepsFacing(float right, float forward)
{
    const float yaw = playerCamera->yaw;
    const glm::vec3 ahead{std::sin(yaw), 0.0f, -std::cos(yaw)};
    const glm::vec3 side{std::cos(yaw), 0.0f, std::sin(yaw)};
    glm::vec3 move = ahead * forward + side * right;
    if (std::fabs(move.x) >= std::fabs(move.z))
        return {move.x > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f};
    return {0.0f, 0.0f, move.z > 0.0f ? 1.0f : -1.0f};
}

// A refusal is shown over the editor and printed, in the reader's words.
void note(bool done)
{
    session.message = done ? "" : session.editor.message();
    if (!session.message.empty()) {
        std::printf("editor: %s\n", session.message.c_str());
        std::fflush(stdout);
    }
}

bool editorKey(int key)
{
    LevelEditor& e = session.editor;
    switch (key) {
    case GLFW_KEY_ESCAPE:
        session.request = Request::Leave;
        return true;
    case GLFW_KEY_F5:
        session.request = Request::PlayTest;
        return true;
    case GLFW_KEY_F2:
        save();
        return true;
    case GLFW_KEY_TAB:
        e.selectNext(+1);
        return true;
    case GLFW_KEY_BACKSPACE:
        e.selectNext(-1);
        return true;
    case GLFW_KEY_1:
        e.stepPalette(-1);
        return true;
    case GLFW_KEY_2:
        e.stepPalette(+1);
        return true;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
        note(e.place(playerCamera->target));
        return true;
    case GLFW_KEY_UP:
    case GLFW_KEY_DOWN:
    case GLFW_KEY_LEFT:
    case GLFW_KEY_RIGHT: {
        const float right = key == GLFW_KEY_RIGHT ? 1.0f : key == GLFW_KEY_LEFT ? -1.0f : 0.0f;
        const float forward = key == GLFW_KEY_UP ? 1.0f : key == GLFW_KEY_DOWN ? -1.0f : 0.0f;
        note(e.moveSelected(stepsFacing(right, forward)));
        return true;
    }
    case GLFW_KEY_PAGE_UP:
    case GLFW_KEY_PAGE_DOWN:
        note(e.moveSelected({0.0f, key == GLFW_KEY_PAGE_UP ? 1.0f : -1.0f, 0.0f}));
        return true;
    case GLFW_KEY_R:
        note(e.turnSelected());
        return true;
    case GLFW_KEY_LEFT_BRACKET:
    case GLFW_KEY_RIGHT_BRACKET: {
        const float by = key == GLFW_KEY_RIGHT_BRACKET ? 1.0f : -1.0f;
        note(e.resizeSelected({by, 0.0f, by}));
        return true;
    }
    case GLFW_KEY_C:
        note(e.duplicateSelected());
        return true;
    case GLFW_KEY_DELETE:
    case GLFW_KEY_X:
        note(e.deleteSelected());
        return true;
    case GLFW_KEY_Z:
        e.undo();
        session.message.clear();
        return true;
    case GLFW_KEY_Y:
        e.redo();
        session.message.clear();
        return true;
    case GLFW_KEY_G:
        e.stepGrid();
        return true;
    case GLFW_KEY_H:
        e.toggleSnapping();
        return true;
    case GLFW_KEY_COMMA:
    case GLFW_KEY_PERIOD:
        e.stepPropertyFocus(key == GLFW_KEY_PERIOD ? +1 : -1);
        return true;
    case GLFW_KEY_MINUS:
    case GLFW_KEY_EQUAL:
        note(e.stepProperty(key == GLFW_KEY_EQUAL ? +1 : -1));
        return true;
    case GLFW_KEY_F11:
    case GLFW_KEY_M:
    case GLFW_KEY_F1:
        return false; // full screen, mute and the controls table work here too
    default:
        return true; // nothing of the game acts under the editor
    }
}

bool editorPadButton(int button)
{
    LevelEditor& e = session.editor;
    switch (button) {
    case GLFW_GAMEPAD_BUTTON_DPAD_UP:
        return editorKey(GLFW_KEY_UP);
    case GLFW_GAMEPAD_BUTTON_DPAD_DOWN:
        return editorKey(GLFW_KEY_DOWN);
    case GLFW_GAMEPAD_BUTTON_DPAD_LEFT:
        return editorKey(GLFW_KEY_LEFT);
    case GLFW_GAMEPAD_BUTTON_DPAD_RIGHT:
        return editorKey(GLFW_KEY_RIGHT);
    case GLFW_GAMEPAD_BUTTON_A:
        return editorKey(GLFW_KEY_ENTER);
    case GLFW_GAMEPAD_BUTTON_B:
        return editorKey(GLFW_KEY_ESCAPE);
    case GLFW_GAMEPAD_BUTTON_X:
        return editorKey(GLFW_KEY_DELETE);
    case GLFW_GAMEPAD_BUTTON_Y:
        return editorKey(GLFW_KEY_TAB);
    case GLFW_GAMEPAD_BUTTON_LEFT_BUMPER:
        e.stepPalette(-1);
        return true;
    case GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER:
        e.stepPalette(+1);
        return true;
    case GLFW_GAMEPAD_BUTTON_START:
        return editorKey(GLFW_KEY_F5);
    case GLFW_GAMEPAD_BUTTON_BACK:
        return editorKey(GLFW_KEY_Z);
    default:
        return true;
    }
}

// The ray from the camera through the cursor, in the world.
void cursorRay(GLFWwindow* window, double x, double y, glm::vec3& origin, glm::vec3& direction)
{
    int width = 0;
    int height = 0;
    glfwGetWindowSize(window, &width, &height);
    const float ndcX = static_cast<float>(2.0 * x / std::fmax(width, 1) - 1.0);
    const float ndcY = static_cast<float>(1.0 - 2.0 * y / std::fmax(height, 1));
    const glm::mat4 inverse = glm::inverse(playerCamera->projectionMatrix * playerCamera->viewMatrix);
    glm::vec4 nearPoint = inverse * glm::vec4(ndcX, ndcY, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndcX, ndcY, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    origin = glm::vec3(nearPoint);
    direction = glm::normalize(glm::vec3(farPoint - nearPoint));
}

void pickWithPointer(GLFWwindow* window)
{
    double x = 0.0;
    double y = 0.0;
    readCursor(window, &x, &y);
    if (leftMouseDown && !session.pressed) {
        session.pressed = true;
        session.pressX = x;
        session.pressY = y;
        return;
    }
    if (leftMouseDown || !session.pressed)
        return;
    session.pressed = false;
    if (std::fabs(x - session.pressX) > kClickSlop || std::fabs(y - session.pressY) > kClickSlop)
        return; // a drag turned the camera
    glm::vec3 origin;
    glm::vec3 direction;
    cursorRay(window, x, y, origin, direction);
    session.editor.select(session.editor.pick(origin, direction));
}

float stick(int axis)
{
    const float value = gamepad.axes[static_cast<std::size_t>(axis)];
    return std::fabs(value) > kEditorStickRest ? value : 0.0f;
}

} // namespace

void requestEditor(const std::string& copyOf)
{
    session.request = Request::Open;
    session.copyOf = copyOf;
}

bool editorShown()
{
    return session.open && !session.testing;
}

bool playTesting()
{
    return session.open && session.testing;
}

bool editorTakesPress(int key, int padButton)
{
    if (!session.open)
        return false;
    if (session.testing) {
        const bool back = key == GLFW_KEY_ESCAPE || padButton == GLFW_GAMEPAD_BUTTON_BACK;
        if (back)
            session.request = Request::BackToEditor;
        return back;
    }
    return key >= 0 ? editorKey(key) : editorPadButton(padButton);
}

void followEditor(GLFWwindow* window)
{
    if (!editorShown())
        return;
    const float right = (keysDown[GLFW_KEY_D] ? 1.0f : 0.0f) - (keysDown[GLFW_KEY_A] ? 1.0f : 0.0f) +
                        stick(GLFW_GAMEPAD_AXIS_LEFT_X);
    const float forward = (keysDown[GLFW_KEY_W] ? 1.0f : 0.0f) - (keysDown[GLFW_KEY_S] ? 1.0f : 0.0f) -
                          stick(GLFW_GAMEPAD_AXIS_LEFT_Y);
    const float up = (keysDown[GLFW_KEY_E] ? 1.0f : 0.0f) - (keysDown[GLFW_KEY_Q] ? 1.0f : 0.0f);
    // The editor's world is held still, so the frame's own time carries the camera.
    panCamera(right, forward, up, measuredFrameMs);
    const float turn = kStickTurnPerSecond * measuredFrameMs / 1000.0f;
    playerCamera->yaw += stick(GLFW_GAMEPAD_AXIS_RIGHT_X) * turn;
    playerCamera->pitch = std::clamp(playerCamera->pitch + stick(GLFW_GAMEPAD_AXIS_RIGHT_Y) * turn, -kMaxPitch, kMaxPitch);
    pickWithPointer(window);
}

void changeEditorIfRequested()
{
    const Request request = session.request;
    session.request = Request::None;
    switch (request) {
    case Request::Open:
        enterEditor();
        break;
    case Request::PlayTest:
        if (editorShown())
            startPlayTest();
        break;
    case Request::BackToEditor:
        if (playTesting())
            backToEditor();
        break;
    case Request::Leave:
        if (editorShown())
            leaveEditor();
        break;
    case Request::None:
        if (editorShown() && session.shownRevision != session.editor.document().revision()) {
            keepCamera();
            showDraft();
        }
        break;
    }
}

void drawEditor()
{
    if (playTesting()) {
        drawPlayTestHint();
        return;
    }
    if (!editorShown())
        return;
    EditorStatus status;
    status.level = session.name;
    // TRANSLATORS: in the level editor's bar: the level has not been finished since its last change.
    status.proof = tr("not proven");
    // On screen the file goes by its name: the folder is the player's levels folder.
    status.message = session.message;
    const std::string folder = LevelFolder::path() + "/";
    for (std::size_t at = status.message.find(folder); at != std::string::npos; at = status.message.find(folder))
        status.message.erase(at, folder.size());
    drawEditorView(session.editor, *playerCamera, status);
}

std::string editorStateFields()
{
    const std::size_t pieces = editorShown() ? session.editor.pieceCount() : currentLevel().plan().pieces.size();
    const std::string selected = editorShown() ? session.editor.selectedName() : "-";
    return " selected=" + selected + " pieces=" + std::to_string(pieces);
}
