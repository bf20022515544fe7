// The mode movie's commands and the media pause steps of the movie and the quiz.
#include "app/GameLink.h"
#include "app/TerroxWin.h"
#include "game/GameObject.h"
#include "media/player/MciMovie.h"

void TerroxWin::movieCommand() {
    if (movie)
        movie->playFullScreen();
}

void TerroxWin::stopModeMovie() {
    if (movie)
        movie->stop();
}

void TerroxWin::suspendMovie(int pause) {
    if (pause) {
        if (movieRunning && movie && movie->isPlaying()) {
            movie->stop();
            movieRunning = 0;
        }
        return;
    }
    // A movie that was not playing at the pause stays where it is.
    if (movieRunning)
        return;
    if (movie)
        movie->play(0);
    movieRunning = 1;
}

void TerroxWin::suspendGame(int pause) {
    game::GameObject* quiz = currentMode() == 2004 ? CurrentGameObject() : nullptr;
    if (!quiz)
        return;
    if (pause) {
        // A game the user paused stays paused, and is not resumed here.
        if (!quiz->isPaused()) {
            quiz->setPaused(true);
            gameRunning = 0;
        }
        return;
    }
    if (!gameRunning) {
        quiz->setPaused(false);
        gameRunning = 1;
    }
}
