/*
 * Turns the changes of one rule step into short-lived sprites and node actions over the board.
 * FeedbackFor maps changes to cues without touching the scene; Play then sounds each cue and
 * passes it to its effect, or to Flash when motion is reduced. The effect sprites share one batch
 * built on the halo's texture, so their rectangles are all read against that texture, and one-shot
 * sprites remove themselves as the last step of their action. Squash and Shake animate the board's
 * own face nodes instead and so work without a batch. Hint and lesson sprites loop forever, which
 * is why m_hint keeps them until ClearHint takes them off.
 */
#include "view/board_feedback.h"

#include <algorithm>
#include <cmath>

#include "data/sprite_list.h"
#include "game/game_log.h"
#include "scene/CCActionInstant.h"
#include "scene/CCActionInterval.h"
#include "scene/CCSpriteBatchNode.h"
#include "scene/CCTexture2D.h"
#include "view/asset_texture.h"
#include "view/board_display.h"
#include "view/board_objects.h"
#include "view/board_view.h"

using scenegraph::CCPoint;

namespace {

constexpr int kSquashTag = 0x5A5A;  // the face's spring, replaced by the next one
// A tag of its own lets a shake and a spring run on the same node at once: one moves it, the other
// scales it, and restarting either leaves the other running.
constexpr int kShakeTag = 0x5A5B;
constexpr const char* kHaloSprite = "spr_chain_m";
constexpr const char* kDotSprite = "spr_fx_dot";
constexpr const char* kGlintSprite = "spr_fx_glint";
constexpr const char* kRingSprite = "spr_fx_ring";
constexpr const char* kArrowSprite = "spr_fx_arrow";
constexpr const char* kHandSprite = "spr_fx_hand";

bool IsSmileCell(const GameLevel& level, int cell) {
    return cell >= 0 && cell < level.CellCount() && level.cells[size_t(cell)].IsSmile();
}

// Linear search by identity. The result is null when the level after the step no longer holds that
// chain, and it points into level.chains, so it is good only while that vector is unchanged.
const ChainNode* ChainByIdentity(const GameLevel& level, uint32_t identity) {
    for (const ChainNode& c : level.chains)
        if (c.identity == identity) return &c;
    return nullptr;
}

// An effect sprite on the batch: it takes itself away when its animation ends.
class FxSprite : public scenegraph::CCSprite {
public:
    static FxSprite* Make(scenegraph::CCSpriteBatchNode* batch, const scenegraph::CCRect& rect) {
        FxSprite* s = new FxSprite();
        // Nothing else holds the sprite yet, so a failed init can delete it directly. Callers must
        // check for null.
        if (!s->initWithTexture(batch->getTexture(), rect)) {
            delete s;
            return nullptr;
        }
        // Autorelease gives up the creation reference; addChild has the batch retain the sprite,
        // so removing it from the batch is what ends a one-shot effect's life.
        s->autorelease();
        batch->addChild(s);
        return s;
    }
    void Remove(scenegraph::CCNode*) { removeFromParentAndCleanup(true); }
    // Must be the last action of a sequence: whatever came after it would run on a sprite already
    // off the batch with its actions stopped.
    scenegraph::CCCallFuncN* RemoveWhenDone() {
        return scenegraph::CCCallFuncN::create(
            this, static_cast<scenegraph::SEL_CallFuncN>(&FxSprite::Remove));
    }
};

// The rectangle of one of the atlas's sprites (empty when the art lacks it).
scenegraph::CCRect SpriteRect(scenegraph::CCSpriteBatchNode* batch, const char* name) {
    const SpriteDescriptor* found = SPR_GetSprite(name, 0);
    scenegraph::CCTexture2D* texture = batch->getTexture();
    if (!found || !texture) return scenegraph::CCRect();
    // The descriptor is converted with the size of the texture the batch really uses, so the
    // rectangle matches that texture. Callers test for a width of 0 before dividing by it.
    const SpriteDescriptor d = DescriptorInPixels(*found, float(texture->getPixelsWide()),
                                                  float(texture->getPixelsHigh()));
    return scenegraph::CCRect(d.x, d.y, d.width, d.height);
}

}  // namespace

// One change can give several cues. A look that lifts a smile from 8 to 9 yields a Beam and then a
// Pop, and a tap that does so yields a Squash and then a Pop. The cue object is reused between
// those pushes, so fields set for the first must be reset where they matter to the next.
std::vector<FeedbackCue> FeedbackFor(const GameLevel& level, const BoardChanges& changes) {
    std::vector<FeedbackCue> cues;
    uint16_t cascade = 0;  // beams so far in this step
    bool warned = false;
    for (const BoardChange& change : changes) {
        FeedbackCue cue;
        cue.cell = change.cell;
        switch (change.kind) {
            case ChangeKind::MoodChanged:
                if (change.Cause() == MoodCause::Tap) {
                    cue.kind = FeedbackKind::Squash;
                    cues.push_back(cue);
                }
                // A look that left the mood as it was, or that has no source cell, draws no beam.
                if (change.Cause() == MoodCause::Look && change.source >= 0 &&
                    change.to != change.from) {
                    cue.kind = FeedbackKind::Beam;
                    cue.source = change.source;
                    cue.warm = change.to > change.from;
                    // Beams start 40 ms apart and the delay stops growing at the sixth: 0, 40, 80,
                    // 120, 160, 200, 200 ms. The counter covers the whole step, not one looker.
                    cue.delayMs = uint16_t(std::min<int>(cascade++, 5) * kCascadeStepMs);
                    cues.push_back(cue);
                }
                if (change.to == 9 && change.from < 9) {
                    cue.kind = FeedbackKind::Pop;
                    cue.source = -1;
                    cues.push_back(cue);
                }
                // Only a fall counts, so a smile rising from 1 to 2 gives no pulse.
                if (change.to == 2 && change.from > 2) {
                    cue.kind = FeedbackKind::Pulse;
                    cue.source = -1;
                    // Clears the delay a Beam from the same change may have left in the cue.
                    cue.delayMs = 0;
                    cue.sound = warned ? nullptr : kWarningSound;  // one warning a step
                    warned = true;
                    cues.push_back(cue);
                }
                break;
            case ChangeKind::ChainFormed: {
                const ChainNode* chain = ChainByIdentity(level, change.chain);
                if (!chain) break;
                // Direction 2 runs along the columns, anything else down the rows. With direction
                // 2, start (3, 1) and length 3 the members are (3, 1), (4, 1) and (5, 1).
                const int dc = chain->direction == 2 ? 1 : 0, dr = chain->direction == 2 ? 0 : 1;
                for (int i = 0; i < chain->length; ++i) {
                    const int cell =
                        level.IndexOf(chain->startColumn + dc * i, chain->startRow + dr * i);
                    if (!IsSmileCell(level, cell)) continue;
                    cue.kind = FeedbackKind::Glow;
                    cue.cell = int16_t(cell);
                    cues.push_back(cue);
                }
                break;
            }
            case ChangeKind::Refused:
                // A touch on an empty cell, off the board or after the end asks for nothing.
                if (change.Reason() == Refusal::NotValid || !IsSmileCell(level, change.cell))
                    break;
                cue.kind = FeedbackKind::Shake;
                cue.sound = kRefusalSound;
                cues.push_back(cue);
                break;
            default:
                break;
        }
    }
    return cues;
}

// Without halo art, its texture or a parent, m_batch stays null; every drawing method tests for
// that, so the object can still be used for sounds and face motion. The 32 is only the batch's
// starting capacity.
BoardFeedback::BoardFeedback(BoardView& board, scenegraph::CCNode* parent, int zOrder,
                             bool reducedMotion)
    : m_board(board), m_reducedMotion(reducedMotion) {
    const SpriteDescriptor* halo = SPR_GetSprite(kHaloSprite, 0);
    scenegraph::CCTexture2D* texture = halo ? LoadAssetTexture(halo->path) : nullptr;
    if (!texture || !parent) return;
    m_batch.reset(scenegraph::CCSpriteBatchNode::createWithTexture(texture, 32));
    if (m_batch) parent->addChild(m_batch.get(), zOrder);
}

BoardFeedback::~BoardFeedback() {
    // The hint's sprites are children of the batch, so they go first. Removing the batch with
    // cleanup then stops the effects still running on it.
    ClearHint();
    if (m_batch) m_batch->removeFromParentAndCleanup(true);
}

void BoardFeedback::Show(const BoardChanges& changes) {
    Play(FeedbackFor(m_board.Level(), changes));
}

void BoardFeedback::Play(const std::vector<FeedbackCue>& cues) {
    for (const FeedbackCue& cue : cues) {
        // Sounded before the choice of motion, so reduced motion keeps its sounds.
        if (cue.sound) PlayGameSound(cue.sound);
        if (m_reducedMotion) {
            Flash(cue);
            continue;
        }
        switch (cue.kind) {
            case FeedbackKind::Squash:
                Squash(cue.cell);
                Sparkle(cue.cell);
                break;
            case FeedbackKind::Beam:
                Beam(cue);
                break;
            case FeedbackKind::Glow:
                Burst(cue.cell, 1.0f, 1.1f, 255, 236, 150, 0, 0.28f);
                break;
            // The wait of 0.05 s and the growth of 0.25 s add up to 0.3 s, the length given by
            // kFeedbackMs.
            case FeedbackKind::Pop:
                Burst(cue.cell, 0.7f, 1.6f, 255, 200, 70, 0.05f, 0.25f);
                break;
            case FeedbackKind::Shake:
                Shake(cue.cell);
                break;
            case FeedbackKind::Pulse:
                Burst(cue.cell, 0.9f, 1.35f, 110, 150, 255, 0, 0.28f);
                break;
        }
    }
}

// Reduced motion: the cue's colour, in place, for a tenth of a second.
void BoardFeedback::Flash(const FeedbackCue& cue) {
    // Equal start and end scales keep the halo from growing; it only fades. The cue's delay is not
    // used, so the beams of a cascade all flash together, each on the changed smile and not on the
    // looker.
    switch (cue.kind) {
        case FeedbackKind::Beam:
            if (cue.warm)
                Burst(cue.cell, 1, 1, 255, 190, 90, 0, 0.1f);
            else
                Burst(cue.cell, 1, 1, 110, 150, 255, 0, 0.1f);
            break;
        case FeedbackKind::Shake:
            Burst(cue.cell, 1, 1, 255, 120, 110, 0, 0.1f);
            break;
        case FeedbackKind::Pulse:
            Burst(cue.cell, 1, 1, 110, 150, 255, 0, 0.1f);
            break;
        // Squash, Glow and Pop share one pale gold flash.
        default:
            Burst(cue.cell, 1, 1, 255, 236, 150, 0, 0.1f);
            break;
    }
}

// The face (and its eyes) squashes flat and springs back to its cell size.
void BoardFeedback::Squash(int cell) {
    const BoardCell* c = cell >= 0 && cell < m_board.Level().CellCount()
                             ? &m_board.Level().cells[size_t(cell)] : nullptr;
    CSmile* smile = c ? m_board.SmileAt(c->column, c->row) : nullptr;
    if (!smile) return;
    const BoardLayout& layout = m_board.Layout();
    // Old springs are stopped and the size set again before the scale is read below. Otherwise a
    // second tap during a spring would take the half-squashed scale as the resting one, and the
    // face would settle at the wrong size.
    for (scenegraph::CCNode* node : {static_cast<scenegraph::CCNode*>(smile),
                                     static_cast<scenegraph::CCNode*>(smile->Eyes())})
        if (node) node->stopActionByTag(kSquashTag);
    // 1.8 half cells is 90% of the cell, which leaves a small gap between neighbours.
    smile->SetCellSize(1.8f * layout.halfCellWidth, 1.8f * layout.halfCellHeight);
    for (scenegraph::CCNode* node : {static_cast<scenegraph::CCNode*>(smile),
                                     static_cast<scenegraph::CCNode*>(smile->Eyes())}) {
        if (!node) continue;
        const float s = node->getScale();
        // Wide and low, then slightly tall, then at rest, 0.24 s in all. From a scale of 0.5 it
        // goes to 0.58 x 0.42, then 0.47 x 0.53, then back to 0.5. The last step ends on s
        // exactly, so repeated taps add no error.
        scenegraph::CCAction* spring = scenegraph::CCSequence::create(
            scenegraph::CCScaleTo::create(0.07f, s * 1.16f, s * 0.84f),
            scenegraph::CCScaleTo::create(0.09f, s * 0.94f, s * 1.06f),
            scenegraph::CCScaleTo::create(0.08f, s), nullptr);
        spring->setTag(kSquashTag);
        node->runAction(spring);
    }
}

// The smile and every layer over it shake sideways and come back to the cell's centre.
void BoardFeedback::Shake(int cell) {
    const BoardCell* c = cell >= 0 && cell < m_board.Level().CellCount()
                             ? &m_board.Level().cells[size_t(cell)] : nullptr;
    CSmile* smile = c ? m_board.SmileAt(c->column, c->row) : nullptr;
    if (!smile) return;
    const BoardLayout& layout = m_board.Layout();
    // Layers the smile doesn't have are null and are skipped in both loops. A new layer over the
    // face must be added here, or it would stand still while the face shakes.
    scenegraph::CCNode* nodes[] = {smile, smile->Eyes(), smile->Mask(), smile->Timer(),
                                   smile->ChainMarker()};
    for (scenegraph::CCNode* node : nodes)
        if (node) node->stopActionByTag(kShakeTag);
    // The moves below are relative, so a shake cut short would leave its offset behind. Going back
    // to the centre first keeps repeated refusals from pushing the smile out of its cell.
    smile->SetCellPosition(CellCentre(layout, c->column, c->row));
    const float d = 0.09f * 2 * layout.halfCellWidth;
    for (scenegraph::CCNode* node : nodes) {
        if (!node) continue;
        // The moves sum to zero: the offset runs d, -d, d, 0 over 0.22 s. With a half cell width
        // of 30, d is 5.4 points.
        scenegraph::CCAction* shake = scenegraph::CCSequence::create(
            scenegraph::CCMoveBy::create(0.04f, CCPoint(d, 0)),
            scenegraph::CCMoveBy::create(0.07f, CCPoint(-2 * d, 0)),
            scenegraph::CCMoveBy::create(0.07f, CCPoint(2 * d, 0)),
            scenegraph::CCMoveBy::create(0.04f, CCPoint(-d, 0)), nullptr);
        shake->setTag(kShakeTag);
        node->runAction(shake);
    }
}

// Soft dots run from the looker's centre to the changed smile's, each fading behind the
// front, so the line is read as going from one to the other.
void BoardFeedback::Beam(const FeedbackCue& cue) {
    const GameLevel& level = m_board.Level();
    if (!m_batch || !IsSmileCell(level, cue.cell) || !IsSmileCell(level, cue.source)) return;
    const BoardCell& to = level.cells[size_t(cue.cell)];
    const BoardCell& from = level.cells[size_t(cue.source)];
    const BoardLayout& layout = m_board.Layout();
    const CCPoint a = CellCentre(layout, from.column, from.row);
    const CCPoint b = CellCentre(layout, to.column, to.row);
    const scenegraph::CCRect rect = SpriteRect(m_batch.get(), kDotSprite);
    if (rect.size.width <= 0) return;
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    const float cell = 2 * std::min(layout.halfCellWidth, layout.halfCellHeight);
    // One dot for about each 18% of a cell, at least 4. With square cells of 50 points and the
    // looker one cell away, 50 / 9 gives 5; the loop includes both ends, so 6 sprites are made.
    const int dots = std::max(4, int(length / (cell * 0.18f)));
    const float dotScale = cell * 0.26f / rect.size.width;
    const float travel = 0.15f, fade = 0.13f, delay = cue.delayMs / 1000.0f;
    const scenegraph::ccColor3B colour = cue.warm ? scenegraph::ccColor3B{255, 170, 60}
                                                  : scenegraph::ccColor3B{90, 140, 255};
    for (int i = 0; i <= dots; ++i) {
        FxSprite* dot = FxSprite::Make(m_batch.get(), rect);
        // Dots already made are left alone, since each one removes itself.
        if (!dot) return;
        const float t = float(i) / float(dots);
        dot->setPosition(CCPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t));
        // Dots grow from 70% to 130% of the base size along the way, so the beam widens toward the
        // changed smile.
        dot->setScale(dotScale * (0.7f + 0.6f * t));
        dot->setColor(colour);
        // Hidden until its turn comes; the sequence below makes it show.
        dot->setOpacity(0);
        // A dot's place on the line sets when it lights up, which makes the front travel. With a
        // delay of 40 ms the middle dot waits 0.04 + 0.15 * 0.5 = 0.115 s. With no delay the last
        // dot is gone after 0.15 + 0.01 + 0.13 = 0.29 s.
        dot->runAction(scenegraph::CCSequence::create(
            scenegraph::CCDelayTime::create(delay + travel * t),
            scenegraph::CCFadeTo::create(0.01f, 255), scenegraph::CCFadeTo::create(fade, 0),
            dot->RemoveWhenDone(), nullptr));
    }
}

// A tinted halo over the smile that grows from one scale to another (relative to the face)
// and fades out.
void BoardFeedback::Burst(int cell, float fromScale, float toScale, uint8_t r, uint8_t g,
                          uint8_t b, float delay, float seconds) {
    const GameLevel& level = m_board.Level();
    if (!m_batch || !IsSmileCell(level, cell)) return;
    const BoardCell& c = level.cells[size_t(cell)];
    CSmile* smile = m_board.SmileAt(c.column, c.row);
    const scenegraph::CCRect rect = SpriteRect(m_batch.get(), kHaloSprite);
    // The halo needs a face node as well as a smile in the level; a cell with no node on the board
    // gets none.
    FxSprite* halo = smile && rect.size.width > 0 ? FxSprite::Make(m_batch.get(), rect) : nullptr;
    if (!halo) return;
    const BoardLayout& layout = m_board.Layout();
    // The scale at which the halo is as wide as the cell's shorter side. For a 60 point cell and a
    // rectangle 120 wide it is 0.5, so a Pop grows from 0.35 to 0.8.
    const float base = 2 * std::min(layout.halfCellWidth, layout.halfCellHeight) / rect.size.width;
    halo->setPosition(CellCentre(layout, c.column, c.row));
    halo->setScale(base * fromScale);
    halo->setColor(scenegraph::ccColor3B{r, g, b});
    // Opaque from the start, so during a delay the halo already stands at its first scale; growth
    // and fade begin together after it.
    halo->setOpacity(255);
    halo->runAction(scenegraph::CCSequence::create(
        scenegraph::CCDelayTime::create(delay),
        scenegraph::CCSpawn::createWithTwoActions(
            scenegraph::CCScaleTo::create(seconds, base * toScale),
            scenegraph::CCFadeTo::create(seconds, 0)),
        halo->RemoveWhenDone(), nullptr));
}

// Four small glints fly out from the tapped face.
void BoardFeedback::Sparkle(int cell) {
    const GameLevel& level = m_board.Level();
    if (!m_batch || !IsSmileCell(level, cell)) return;
    const BoardCell& c = level.cells[size_t(cell)];
    const scenegraph::CCRect rect = SpriteRect(m_batch.get(), kGlintSprite);
    if (rect.size.width <= 0) return;
    const BoardLayout& layout = m_board.Layout();
    const float cellSize = 2 * std::min(layout.halfCellWidth, layout.halfCellHeight);
    const CCPoint centre = CellCentre(layout, c.column, c.row);
    for (int i = 0; i < 4; ++i) {
        FxSprite* glint = FxSprite::Make(m_batch.get(), rect);
        if (!glint) return;
        const float angle = float(M_PI) / 4 + i * float(M_PI) / 2;
        // The glints leave on the diagonals, at 45, 135, 225 and 315 degrees. Each starts at 0.6
        // of this vector and moves by 0.5 of it, so in a 50 point cell it goes from 12.6 to 23.1
        // points from the centre and stays within the cell.
        const CCPoint out(std::cos(angle) * cellSize * 0.42f, std::sin(angle) * cellSize * 0.42f);
        glint->setPosition(CCPoint(centre.x + out.x * 0.6f, centre.y + out.y * 0.6f));
        glint->setScale(cellSize * 0.2f / rect.size.width);
        glint->setColor(scenegraph::ccColor3B{255, 250, 220});
        glint->runAction(scenegraph::CCSequence::create(
            scenegraph::CCSpawn::createWithTwoActions(
                scenegraph::CCMoveBy::create(0.22f, CCPoint(out.x * 0.5f, out.y * 0.5f)),
                scenegraph::CCFadeTo::create(0.22f, 0)),
            glint->RemoveWhenDone(), nullptr));
    }
}

// The old hint goes first, so two never overlap. Direction 0 means a tap and draws the ring; other
// values are read as kDir bits, and two of them together make a diagonal. If the art needed is
// missing, m_hint stays empty and HintShown reports false.
void BoardFeedback::ShowHint(int column, int row, uint8_t direction) {
    ClearHint();
    if (!m_batch) return;
    const BoardLayout& layout = m_board.Layout();
    const CCPoint centre = CellCentre(layout, column, row);
    const float cell = 2 * std::min(layout.halfCellWidth, layout.halfCellHeight);
    const scenegraph::CCRect ring = SpriteRect(m_batch.get(), kRingSprite);
    const scenegraph::CCRect arrow = SpriteRect(m_batch.get(), kArrowSprite);
    // The scale passed in must be the one the sprite was given, as the pulse swings between it and
    // 112% of it, 0.9 s a round.
    auto pulse = [](scenegraph::CCSprite* s, float scale) {
        s->runAction(scenegraph::CCRepeatForever::create(scenegraph::CCSequence::createWithTwoActions(
            scenegraph::CCScaleTo::create(0.45f, scale * 1.12f),
            scenegraph::CCScaleTo::create(0.45f, scale))));
    };
    const scenegraph::ccColor3B gold{255, 214, 90};
    if (direction == 0) {
        if (ring.size.width <= 0) return;
        FxSprite* s = FxSprite::Make(m_batch.get(), ring);
        if (!s) return;
        const float scale = cell * 1.02f / ring.size.width;
        s->setPosition(centre);
        s->setScale(scale);
        s->setColor(gold);
        pulse(s, scale);
        // These sprites have no RemoveWhenDone step, so one left out of m_hint would stay on the
        // board until the batch is destroyed.
        m_hint.emplace_back(s);
        return;
    }
    if (arrow.size.width <= 0) return;
    float dx = 0, dy = 0;  // design points: y up
    if (direction & kDirLeft) dx = -1;
    if (direction & kDirRight) dx = 1;
    if (direction & kDirUp) dy = 1;
    if (direction & kDirDown) dy = -1;
    const float length = std::hypot(dx, dy);
    // A direction without any of the four bits, or any other case that gives no length, stops here
    // before the division.
    if (length == 0) return;
    // Brings a diagonal to unit length, (1, 1) becoming about (0.71, 0.71), so the arrow reaches
    // equally far whichever way it points.
    dx /= length, dy /= length;
    // dots from the smile's centre, the arrow's head just past its edge
    const scenegraph::CCRect dot = SpriteRect(m_batch.get(), kDotSprite);
    // Dots sit at 16%, 32% and 48% of a cell from the centre and the head at 66%. Missing dot art,
    // or a dot that can't be made, still leaves the head to be drawn.
    for (int i = 1; i <= 3 && dot.size.width > 0; ++i) {
        FxSprite* d = FxSprite::Make(m_batch.get(), dot);
        if (!d) break;
        d->setPosition(CCPoint(centre.x + dx * cell * 0.16f * i, centre.y + dy * cell * 0.16f * i));
        d->setScale(cell * 0.14f / dot.size.width);
        d->setColor(gold);
        m_hint.emplace_back(d);
    }
    FxSprite* head = FxSprite::Make(m_batch.get(), arrow);
    if (!head) return;
    const float scale = cell * 0.42f / arrow.size.width;
    head->setPosition(CCPoint(centre.x + dx * cell * 0.66f, centre.y + dy * cell * 0.66f));
    // atan2 measures counter-clockwise with y up and node rotation runs clockwise, hence the
    // minus. A swipe right gives 0 and one up gives -90, so the arrow art has to point right.
    head->setRotation(-std::atan2(dy, dx) * 180 / float(M_PI));  // clockwise degrees
    head->setScale(scale);
    head->setColor(gold);
    pulse(head, scale);
    m_hint.emplace_back(head);
}

// Removal with cleanup also stops the endless actions. Calling it with no hint shown does nothing.
void BoardFeedback::ClearHint() {
    for (auto& s : m_hint)
        if (s) s->removeFromParentAndCleanup(true);
    m_hint.clear();
}

void BoardFeedback::ShowLesson(int column, int row) {
    // Comes first because it clears m_hint; the hand is then added beside the ring, and one
    // ClearHint removes both. If the hand's art is missing, the ring stays alone.
    ShowHint(column, row, 0);
    const scenegraph::CCRect hand = m_batch ? SpriteRect(m_batch.get(), kHandSprite)
                                            : scenegraph::CCRect();
    if (hand.size.width <= 0) return;
    FxSprite* s = FxSprite::Make(m_batch.get(), hand);
    if (!s) return;
    const BoardLayout& layout = m_board.Layout();
    const float cell = 2 * std::min(layout.halfCellWidth, layout.halfCellHeight);
    const CCPoint centre = CellCentre(layout, column, row);
    // the fingertip on the face, the hand above it, nodding toward it
    s->setAnchorPoint(CCPoint(0.5f, 0));
    s->setPosition(CCPoint(centre.x, centre.y + cell * 0.1f));
    s->setScale(cell * 0.6f / hand.size.width);
    // The two moves cancel out, so the hand swings between 10% and 22% of a cell above the centre
    // without drifting.
    s->runAction(scenegraph::CCRepeatForever::create(scenegraph::CCSequence::createWithTwoActions(
        scenegraph::CCMoveBy::create(0.4f, CCPoint(0, cell * 0.12f)),
        scenegraph::CCMoveBy::create(0.4f, CCPoint(0, -cell * 0.12f)))));
    m_hint.emplace_back(s);
}

// Reaches only the sprites now in m_hint; one-shot effects and face motion go on. The state is not
// stored, so a hint shown after this call starts out moving.
void BoardFeedback::SetPaused(bool paused) {
    for (auto& s : m_hint) {
        if (!s) continue;
        if (paused)
            s->pauseSchedulerAndActions();
        else
            s->resumeSchedulerAndActions();
    }
}
