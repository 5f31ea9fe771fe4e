// The full-screen video player as the game sees it: play a bundle video ("intro1", "boss3",
// type "3gp") over the game and, when it ends or is stopped, continue with the screen chosen
// in advance (1 start level 1, 3 first level of the selected volume, other values the level
// selection). The default plays nothing and continues at once, so the game never waits on a
// video it cannot show; game/services installs the working player through Game::setVideoPlayer.
#pragma once

#include <string>

class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;

    virtual void playVideo(const std::string& name, const std::string& type, int nextScreen);
    virtual void stopVideo();
    virtual void pauseVideo() {}
    virtual void resumeVideo() {}

protected:
    // Goes on to the screen chosen for after the video; the shared continuation of every player.
    static void continueAfterVideo(int nextScreen);

private:
    int nextScreen_ = 0;
};
