// The application object: the engine's side of the application life cycle. The game
// derives its application delegate from GxApplication, builds exactly one, and implements
// the launch, background and foreground hooks; `run` launches it and starts the frame driver.
#pragma once

namespace gx {

class GxApplicationProtocol {
public:
    virtual ~GxApplicationProtocol() = default;

    // True when the main loop may start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(double interval) = 0;
    // The window's drawable became `width` x `height` pixels (the GL view has its new frame);
    // the application may choose a new design resolution and lay its screens out again.
    virtual void applicationScreenSizeChanged(int /*width*/, int /*height*/) {}
    // Index into the language table: 0 English, 1 Simplified and 2 Traditional Chinese,
    // 3 French, 4 Italian, 5 German, 6 Spanish, 7 Russian, 8 Korean, 9 Japanese,
    // 10 European and 11 other Portuguese, 12 Dutch, 13 Turkish, 14 Arabic, 15 Hindi.
    virtual int getCurrentLanguage() = 0;
    // 4 phone, 5 tablet.
    virtual int getTargetPlatform() = 0;
};

class GxApplication : public GxApplicationProtocol {
public:
    GxApplication();
    ~GxApplication() override;
    GxApplication(const GxApplication&) = delete;
    GxApplication& operator=(const GxApplication&) = delete;

    // The registered application, or null before one is built.
    static GxApplication* sharedApplication();

    // Launches the application and, when launching succeeds, starts the frame driver.
    // Always returns 0.
    int run();

    // Ends the application the way closing its window does (through the background, so what
    // it keeps is saved), once the window's events are next handled. The platform delegate may
    // ask the player first, as for a closed window; a `confirmed` quit asks no one.
    static void requestQuit(bool confirmed = false);
    // How the quit being handled was asked for, taken once: by the game itself (`confirmed`
    // when the player already answered), or not at all (a signal or the window).
    enum class QuitRequest { None, Asked, Confirmed };
    static QuitRequest takeQuitRequest();

    void setAnimationInterval(double interval) override;
    int getCurrentLanguage() override;
    int getTargetPlatform() override;

    // The language table lookup for a language, country and script code (empty = missing).
    static int languageIndex(const char* language, const char* country, const char* script);
};

}  // namespace gx
