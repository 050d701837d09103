// What the board objects show, apart from the rules that drive them: a smile's decay clock
// (a shader when shader effects are on, a darkening wipe when they are off), the chain
// markers' glow, and the bonus stars appearing, ageing, breaking up and flying away. Every
// display parameter comes from the "GamingScene" keys read into the GameLevel.
//
// The wipe's polygon is the filled-polygon node, reached through TimerWipeHooks that the
// game scene installs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/CCGeometry.h"
#include "scene/ccTypes.h"

namespace scenegraph {
class CCGLProgram;
class CCNode;
class CCTexture2D;
}  // namespace scenegraph

struct GameLevel;
class BoardView;
struct SpriteDescriptor;
class CChain;
class COStar;
class CSTime;

// Log lines of the shader set-up (matched by tests).
constexpr const char* kUniformsDisabledLine =
    "zorvane: Error - impossible create Objects Uniforms, as shaders where disabled.";
constexpr const char* kVertexShaderDisabledLine =
    "zorvane: Error - impossible to load vertex shader \"%s\", that where disabled.";
constexpr const char* kFragmentShaderDisabledLine =
    "zorvane: Error - impossible to load fragment shader \"%s\", that where disabled.";

// ---------------------------------------------------------------- sprites

// A descriptor in pixels: fraction units are multiplied by the texture's pixel size.
SpriteDescriptor DescriptorInPixels(const SpriteDescriptor& d, float textureWidth,
                                    float textureHeight);
// The anchor that puts the centre of the untrimmed image on the node's position; (0.5, 0.5)
// for an untrimmed or unsized picture. `d` in pixels.
scenegraph::CCPoint CentredAnchor(const SpriteDescriptor& d);
// The centre of the object's untrimmed image in texture coordinates (0..1), moved by the
// smile offsets ("spr_smile_ofsx", "spr_smile_ofsy"; 1 is the true centre). `d` in pixels.
scenegraph::CCPoint TextureCentre(const SpriteDescriptor& d, float textureWidth, float textureHeight,
                               float offsetX, float offsetY);
// An opacity from a configuration factor: the integer part of factor x 255, low 8 bits (a
// factor that is not finite gives 0).
uint8_t OpacityFromFactor(float factor);

// ---------------------------------------------------------------- the decay clock

// How far the clock has swept (0..1) for the wipe: d turns since the decay stamp of a decay
// period of D turns, P milliseconds per turn, e seconds of level time now and e0 when d was
// last seen to change. Always finite; 0 when D is 0.
float TimerFraction(int d, int decayPeriod, uint32_t tickPeriod, double elapsed,
                    double elapsedAtStep);

// The shader clock's "interval" (phase, angular speed): phase + speed x t grows from the
// angle already swept at the nominal time t to a full turn when the next decay step is due.
struct ClockInterval {
    float phase = 0, speed = 0;
};
ClockInterval ClockUniforms(int d, int decayPeriod, uint32_t tickPeriod, double nominalSeconds);

// The part of `rect` (texture space, y down) swept by a ray from `centre` that starts at
// twelve o'clock and turns clockwise by fraction x a full turn: the centre, the start on the
// edge, every corner passed, the end on the edge. Empty for 0, the whole rectangle for 1.
std::vector<scenegraph::ccVertex2F> SweptPolygon(const scenegraph::CCRect& rect,
                                              const scenegraph::CCPoint& centre, float fraction);

// The darkening polygon of a timer without shader effects (the filled-polygon node).
struct TimerWipeHooks {
    // A node filled with the texture in one colour; null when it cannot be made.
    scenegraph::CCNode* (*create)(scenegraph::CCTexture2D* texture,
                               const scenegraph::ccColor4B& colour) = nullptr;
    // Replaces its polygon (texture space points, the rectangle the node stands for).
    void (*setPoints)(scenegraph::CCNode* node, const std::vector<scenegraph::ccVertex2F>& points,
                      const scenegraph::CCRect& rect) = nullptr;
};
void SetTimerWipeHooks(const TimerWipeHooks& hooks);

// A timer's display state.
struct TimerDisplay {
    scenegraph::CCNode* wipe = nullptr;              // the polygon, a child of the timer
    scenegraph::CCTexture2D* wipeTexture = nullptr;  // the picture it was made for
    scenegraph::CCGLProgram* clock = nullptr;        // the shared "obj_smile" program (shader effects on)
    int stepTurns = -1;                           // turns since the decay stamp, when last seen
    double stepElapsed = 0;                       // level time in seconds when it changed
    bool idle = false;                            // no clock shown (the smile does not decay now)
    float lastFraction = -1;                      // the swept fraction the wipe shows
    ClockInterval interval;                       // what the shader clock was given
};

// Shader effects off: rebuilds the wipe (made on first use). On: sets the clock's uniforms.
void UpdateTimerWipe(CSTime& timer);
void UpdateTimerClock(CSTime& timer);

// ---------------------------------------------------------------- chain markers

// Hidden; without shader effects tinted in the level's light and pulsing for ever.
void PrepareChainMarker(CChain& marker, const BoardView& board);

// ---------------------------------------------------------------- shaders

// Shader programs of the board when shader effects are on: the chain glow on the chain batch
// (its light colour written in front of its fragment source) and the decay clock, one program
// shared by every smile's timer with the timer's own values.
struct ObjectUniforms {
    ObjectUniforms() = default;
    ObjectUniforms(const ObjectUniforms&) = delete;
    ObjectUniforms& operator=(const ObjectUniforms&) = delete;
    ~ObjectUniforms();
    scenegraph::CCGLProgram* chainProgram = nullptr;  // retained
};
// Built once by the game scene after the board is set up; null (with a log line) when the
// board's shader effects are off.
std::unique_ptr<ObjectUniforms> BuildObjectUniforms(BoardView* board);
// The expanded source of a board shader ("obj_smile", "obj_chain"), vertex (kind 1) or
// fragment (kind 3); empty, with a log line, when shader effects are off.
std::string LoadBoardShader(const char* name, int kind, bool shaderEffects);

// ---------------------------------------------------------------- bonus stars

// A star shows on its holder: grows and fades in from the "spr_star_size1"/"fade1" values.
void ShowStarAppearance(COStar& star);
// The stage dropped to stage: 1 and 0 show older stars, below 0 the star breaks up and falls.
void ShowStarStage(COStar& star, int stage);
// The star was collected: a copy flies away, grows and fades; the holder hides.
void ShowStarFlight(COStar& star);
