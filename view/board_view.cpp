/*
 * Holds one sprite object per board cell and turns rule-step changes into calls on them. Build
 * fills the list in the order of the model's cells, so a change's cell number picks its object
 * directly. For moods and gazes Apply passes on no values; the smiles read them from the model.
 * Clocks take one of two paths: by shader at the end of Apply, or by wipe in RefreshTimerWipes.
 */
#include "view/board_view.h"

#include "data/app_config.h"
#include "data/app_config_keys.h"
#include "view/board_display.h"
#include "view/board_objects.h"

namespace {

template <class T>
scenegraph::CCRefPtr<CBaseObj> MakeObject(int16_t column, int16_t row) {
    T* object = new T(column, row);
    scenegraph::CCRefPtr<CBaseObj> held(object);
    object->release();
    return held;
}

}  // namespace

BoardView::BoardView(const GameLevel& level, const BoardLayout& layout, const BoardLayers& layers,
                     bool shaderEffects)
    : m_level(level),
      m_layout(layout),
      m_layers(layers),
      m_shaderEffects(shaderEffects),
      m_moodMarks(ReadMoodMarks(AppConfig())) {}

BoardView::~BoardView() {
    // The layers hold the sprites too, so they are detached here; a smile's helpers go when its
    // last reference does.
    for (auto& object : m_objects)
        if (object) object->removeFromParentAndCleanup(true);
}

void BoardView::Build() {
    const int count = m_level.CellCount();
    m_objects.assign(size_t(count), {});
    for (int i = 0; i < count; ++i) {
        const BoardCell& cell = m_level.cells[size_t(i)];
        if (cell.IsSmile())
            m_objects[size_t(i)] = MakeObject<CSmile>(cell.column, cell.row);
        else if (cell.IsStar())
            m_objects[size_t(i)] = MakeObject<COStar>(cell.column, cell.row);
        else
            m_objects[size_t(i)] = MakeObject<CEmpty>(cell.column, cell.row);
        CBaseObj* object = m_objects[size_t(i)].get();
        // Setup reads the model and the layers through the board, so this comes first.
        object->SetBoard(this);
        if (object->GetKind() == kKindEmpty) continue;
        if (cell.IsSmile()) static_cast<CSmile*>(object)->SetupSmile();
        if (cell.IsStar()) static_cast<COStar*>(object)->SetupStar();
        // Placed and sized after setup, when a smile has the helpers it passes both to. A half
        // width of 40 gives 1.8 * 40 = 72 of the cell's 80.
        object->SetCellPosition(CellCentre(m_layout, cell.column, cell.row));
        object->SetCellSize(1.8f * m_layout.halfCellWidth, 1.8f * m_layout.halfCellHeight);
    }
}

void BoardView::Apply(const BoardChanges& changes) {
    bool ticked = false;
    for (const BoardChange& change : changes) {
        CBaseObj* object =
            change.cell >= 0 && size_t(change.cell) < m_objects.size() ? m_objects[size_t(change.cell)].get() : nullptr;
        // Checking the kind makes the cast valid; a mood, gaze or chain change for a cell without
        // a smile is ignored.
        CSmile* smile = object && object->GetKind() == kKindSmile ? static_cast<CSmile*>(object) : nullptr;
        COStar* star = object && object->GetKind() == kKindStar ? static_cast<COStar*>(object) : nullptr;
        switch (change.kind) {
            case ChangeKind::MoodChanged:
            case ChangeKind::GazeTurned:
                if (smile) smile->RefreshSprites(false);
                break;
            case ChangeKind::ChainJoined:
            case ChangeKind::ChainLeft:
                if (smile) smile->ShowChainMarker(change.kind == ChangeKind::ChainJoined);
                break;
            case ChangeKind::StarAppeared:
                if (star) ShowStarAppearance(*star);
                break;
            case ChangeKind::StarStage:
                if (star) ShowStarStage(*star, change.to);
                break;
            case ChangeKind::StarGone:
                if (star) ShowStarStage(*star, -1);
                break;
            case ChangeKind::StarCollected:
                if (star) ShowStarFlight(*star);
                break;
            case ChangeKind::Ticked:
                // Only noted here, so several ticks in one batch cost one pass over the clocks,
                // made after the new sprites are shown.
                ticked = true;
                break;
            default:
                break;
        }
    }
    if (!ticked || !m_shaderEffects) return;
    for (auto& o : m_objects)
        if (o && o->GetKind() == kKindSmile) o->UpdateShader();
}

void BoardView::RefreshTimerWipes() {
    if (m_shaderEffects) return;
    const uint32_t now = m_level.elapsedTime;
    // Level time can go back when a game is restored, and then the wipes refresh at once: after
    // 1000, 1015 waits, 1020 refreshes and so does 400.
    if (now - m_lastTimerUpdate < 20 && now >= m_lastTimerUpdate) return;
    for (auto& o : m_objects)
        if (o) o->UpdateTimer();
    m_lastTimerUpdate = now;
}

void BoardView::SetPaused(bool paused) {
    for (auto& o : m_objects)
        if (o && o->GetKind() == kKindSmile) static_cast<CSmile*>(o.get())->RefreshSprites(paused);
}

CBaseObj* BoardView::At(int column, int row) const {
    const int i = m_level.IndexOf(column, row);
    // Null before Build, when the list is empty, and for an index out of range; the view keeps its
    // reference to the object returned.
    return i < 0 || size_t(i) >= m_objects.size() ? nullptr : m_objects[size_t(i)].get();
}

CSmile* BoardView::SmileAt(int column, int row) const {
    CBaseObj* o = At(column, row);
    return o && o->GetKind() == kKindSmile ? static_cast<CSmile*>(o) : nullptr;
}

COStar* BoardView::StarAt(int column, int row) const {
    CBaseObj* o = At(column, row);
    return o && o->GetKind() == kKindStar ? static_cast<COStar*>(o) : nullptr;
}
