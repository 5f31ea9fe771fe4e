// The game's side of game controllers: whether one is connected, its polled left, right and
// jump state for the ball, and keeping the screen awake while it is used. Menu navigation
// arrives the other way, through Game::onControllerButton and Game::onControllersChanged.
// The defaults report no controller; game/services installs the working implementation
// through Game::setControllerBridge.
#pragma once

class ControllerBridge {
public:
    // Navigation codes delivered to Game::onControllerButton.
    enum Button { kUp = 19, kDown = 20, kLeft = 21, kRight = 22, kActivate = 23, kButtonA = 96, kButtonB = 97 };

    virtual ~ControllerBridge() = default;

    virtual void lookForControllers() {}
    virtual bool isController() { return false; }
    virtual bool isLeftPressed() { return false; }
    virtual bool isRightPressed() { return false; }
    virtual bool isJumpPressed() { return false; }
    virtual void disableIdleTimer() {}
};
