// Shared pieces of the menu tests: touches fed through a GL view into the director's touch
// dispatcher in GL coordinates, a bare menu item that logs what the menu does to it, and a
// target whose callback logs the items it is called with.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/input/touch_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/egl_view_protocol.h"
#include "engine/scene/menu_item.h"

namespace kxtest {

using Log = std::vector<std::string>;

// A GL view without a surface: it only turns platform touches into dispatcher calls.
class TouchOnlyView : public gx::GxEGLViewProtocol {
public:
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// Sends single-finger phases to the dispatcher. Points are GL points (origin bottom left) of a
// design area the size of the window, which the view sees with y downward.
class TouchDriver {
public:
    void attach(float width, float height) {
        gx::GxDirector* director = gx::GxDirector::sharedDirector();
        director->setWinSizeInPoints(gx::GxSize(width, height));
        director->setProjection(gx::GxDirector::kProjection2D);
        view.setFrameSize(width, height);
        view.setTouchDelegate(director->getTouchDispatcher());
        windowHeight = height;
    }
    void began(int id, float x, float y) { send(&gx::GxEGLViewProtocol::handleTouchesBegin, id, x, y); }
    void moved(int id, float x, float y) { send(&gx::GxEGLViewProtocol::handleTouchesMove, id, x, y); }
    void ended(int id, float x, float y) { send(&gx::GxEGLViewProtocol::handleTouchesEnd, id, x, y); }
    void cancelled(int id, float x, float y) { send(&gx::GxEGLViewProtocol::handleTouchesCancel, id, x, y); }
    void tap(int id, float x, float y) {
        began(id, x, y);
        ended(id, x, y);
    }

private:
    void send(void (gx::GxEGLViewProtocol::*phase)(int, int[], float[], float[]), int id, float x, float y) {
        int ids[] = {id};
        float xs[] = {x};
        float ys[] = {windowHeight - y};
        (view.*phase)(1, ids, xs, ys);
    }

    TouchOnlyView view;
    float windowHeight = 0.0f;
};

// A plain item of a given size that logs "<name>.selected", "<name>.unselected" and
// "<name>.activate" before doing what every item does.
class BoxItem : public gx::GxMenuItem {
public:
    static BoxItem* make(const std::string& name, Log* log, float width, float height,
                         gx::GxObject* target = nullptr, gx::SEL_MenuHandler selector = nullptr) {
        auto* item = new BoxItem();
        item->initMenuItem(target, selector);
        item->setContentSize(gx::GxSize(width, height));
        item->name = name;
        item->log = log;
        item->autorelease();
        return item;
    }
    void selected() override {
        log->push_back(name + ".selected");
        GxMenuItem::selected();
    }
    void unselected() override {
        log->push_back(name + ".unselected");
        GxMenuItem::unselected();
    }
    void activate() override {
        log->push_back(name + ".activate");
        GxMenuItem::activate();
    }

    std::string name;
    Log* log = nullptr;
};

// The object menu callbacks are called on; each call runs onTap (when set) with the item.
class TapTarget : public gx::GxObject {
public:
    void tapped(gx::GxObject* item) {
        items.push_back(item);
        if (onTap) onTap(item);
    }
    static gx::SEL_MenuHandler selector() { return gx::gxMenuSelector(&TapTarget::tapped); }

    std::vector<gx::GxObject*> items;
    std::function<void(gx::GxObject*)> onTap;
};

}  // namespace kxtest
