// The menu screens as the player meets them: the generated resource bundle, a 1024 x 768 design
// screen drawn offscreen at half size (512 x 384 pixels, so one pixel is two points), the
// director's main loop on a test clock, and touches entering through the GL view and the
// touch dispatcher. Services record what the screens ask of them; a controller can be plugged.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/eagl_view.h"
#include "engine/scene/egl_view_protocol.h"
#include "game/core/cloud_bridge.h"
#include "game/core/controller_bridge.h"
#include "game/core/game_kit_bridge.h"
#include "game/core/video_player.h"
#include "tests/game/core/game_fixture.h"
#include "tests/support/gl_context.h"

namespace gx {
class GxNode;
class GxScene;
}  // namespace gx

namespace kxtest {

class HalfScreenView : public gx::GxEGLViewProtocol {
public:
    HalfScreenView();
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// Everything the screens open outside the game, in order.
class RecordingCloud : public CloudBridge {
public:
    explicit RecordingCloud(std::vector<std::string>* log) : log_(log) {}
    bool isCloudEnabled() override { return available; }
    void openZTQTwetter() override { log_->push_back("page first"); }
    void openZTQFacebook() override { log_->push_back("page second"); }
    void openMerchStore() override { log_->push_back("store"); }
    void openSupport() override { log_->push_back("support"); }
    void openRateApp() override { log_->push_back("rate"); }
    void openPolicy() override { log_->push_back("policy"); }
    void openMoreGames() override { log_->push_back("more games"); }
    void setupCloud() override { log_->push_back("setup cloud"); }
    void sendLevelStartEvent(int mode, int level) override {
        log_->push_back("level start " + std::to_string(mode) + " " + std::to_string(level));
    }
    bool available = false;

private:
    std::vector<std::string>* log_;
};

class RecordingGameCenter : public GameKitBridge {
public:
    explicit RecordingGameCenter(std::vector<std::string>* log) : log_(log) {}
    void authenticateLocalPlayer() override { log_->push_back("authenticate"); }
    void showLeaderboard() override { log_->push_back("leaderboard"); }
    void showAchievements() override { log_->push_back("achievements"); }

private:
    std::vector<std::string>* log_;
};

class PluggableController : public ControllerBridge {
public:
    bool isController() override { return connected; }
    bool connected = false;
};

// Remembers the videos asked for; finishing one goes on as the real player does.
class RecordingVideos : public VideoPlayer {
public:
    explicit RecordingVideos(std::vector<std::string>* log) : log_(log) {}
    void playVideo(const std::string& name, const std::string& type, int nextScreen) override {
        Game::sharedGame()->currentScreen = kScreenVideo;
        log_->push_back("video " + name + "." + type + " then " + std::to_string(nextScreen));
        next_ = nextScreen;
    }
    void stopVideo() override { continueAfterVideo(next_); }

private:
    std::vector<std::string>* log_;
    int next_ = 0;
};

class MenuTest : public GameTest {
protected:
    static constexpr int kPixelsWide = 512;
    static constexpr int kPixelsHigh = 384;

    void SetUp() override;
    void TearDown() override;
    // The offscreen surface's pixels; the view's frame lies in its lower-left corner.
    virtual int surfaceWidth() const { return kPixelsWide; }
    virtual int surfaceHeight() const { return kPixelsHigh; }
    // Drawn as in a real window instead: an SDL window of the surface's size (offscreen video
    // driver) whose frames go through its renderer's drawing framebuffer and are presented to
    // it, with the platform's GL view laying the design area onto the window.
    virtual bool drawsThroughWindow() const { return false; }

    // Frames of the main loop at 60 per second.
    void frames(int n);
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

    // Touch phases at design points (origin bottom left), as the platform reports them.
    void touchDown(float x, float y);
    void touchMove(float x, float y);
    void touchUp(float x, float y);
    // Down, one frame, up at the same point.
    void tap(float x, float y);
    void tap(const gx::GxPoint& p) { tap(p.x, p.y); }
    // Taps a node's centre, wherever it is drawn.
    void tapNode(gx::GxNode* node);

    // Runs a scene as the first one (the launch scene) or replaces the running one, and lets
    // any transition finish.
    void launch(gx::GxScene* scene);
    void show(gx::GxScene* scene);
    void settle() { seconds(2.5f); }

    gx::GxScene* running();
    // The running scene's first child of a class (the screen's layer).
    template <class T>
    T* screen() {
        return dynamic_cast<T*>(firstChild());
    }
    gx::GxNode* firstChild();
    // The node of a tag anywhere under the running scene.
    gx::GxNode* find(int tag);
    // The label under `node` drawing a text, or null. A row's caption ends in the space that
    // keeps it apart from its value.
    static gx::GxNode* labelWithText(gx::GxNode* node, const std::string& text);

    // A playable fixture level of this number: its file in the search path and a class
    // registered for it.
    void provideLevel(int number);

    // Draws one frame and writes it as the PNG artefact screens/<name>.png.
    std::string screenshot(const std::string& name);
    // The share of pixels, 0-1, that differ between two frames read back.
    static double changedShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
    std::vector<uint8_t> drawFrame();

    std::unique_ptr<GlContext> glContext;
    std::unique_ptr<gx::EAGLView> window;
    HalfScreenView view;
    RecordingCloud* cloud = nullptr;
    PluggableController* controller = nullptr;
    std::vector<std::string> outside;
    TempDir levels;
    int touchId = 1;
};

}  // namespace kxtest
