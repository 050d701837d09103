// A level played by its session and drawn by a board view on the given layers, as the game
// scene plays and draws it: every step the session takes is shown before the next.
#pragma once

#include <memory>

#include "game/game_session.h"
#include "view/board_display.h"
#include "view/board_layout.h"
#include "view/board_objects.h"
#include "view/board_view.h"

class ShownSession {
public:
    ShownSession(GameLevel* level, const BoardLayers& layers, bool shaders)
        : ShownSession(level, layers, shaders, LayOutBoard(*level, 800, 480, 0)) {}
    ShownSession(GameLevel* level, const BoardLayers& layers, bool shaders,
                 const BoardLayout& layout)
        : m_session(std::make_unique<GameSession>(level, 1, 1, 0, false)) {
        m_board = std::make_unique<BoardView>(*level, layout, layers, shaders);
        m_board->Build();
        m_session->SetDrawn(true);
        if (shaders) m_uniforms = BuildObjectUniforms(m_board.get());
        m_session->StartClock();
        m_board->Apply(m_session->Changes());
    }
    ~ShownSession() {
        m_session.reset();
        m_uniforms.reset();
        m_board.reset();
    }

    GameSession& Session() { return *m_session; }
    BoardView& Board() { return *m_board; }
    GameLevel* Level() { return m_session->Level(); }
    void Touch(int column, int row, uint8_t direction) {
        m_session->Touch(column, row, direction);
        m_board->Apply(m_session->Changes());
    }
    // One frame of the clock, the timers' wipes refreshed as the scene does.
    void Frame(uint32_t milliseconds) {
        m_session->Frame(milliseconds);
        m_board->Apply(m_session->Changes());
        m_board->RefreshTimerWipes();
    }
    CSmile* SmileAt(int column, int row) { return m_board->SmileAt(column, row); }
    COStar* StarAt(int column, int row) { return m_board->StarAt(column, row); }

private:
    std::unique_ptr<GameSession> m_session;
    std::unique_ptr<BoardView> m_board;
    std::unique_ptr<ObjectUniforms> m_uniforms;
};
