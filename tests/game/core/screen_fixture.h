// A director with a running scene (no drawing), and the small nodes the screen and focus rules
// look for: menu items by tag, an alert layer and the level selection.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scene.h"
#include "game/core/alert_interface.h"
#include "game/core/level_select_interface.h"
#include "tests/game/core/game_fixture.h"

namespace kxtest {

class TestItem : public gx::GxMenuItem {
public:
    static TestItem* create(int tag, std::vector<int>* activations = nullptr) {
        auto* item = new TestItem();
        item->init();
        item->initMenuItem(nullptr, nullptr);
        item->setTag(tag);
        item->activations_ = activations;
        item->autorelease();
        return item;
    }
    void activate() override {
        if (activations_) activations_->push_back(getTag());
    }

private:
    std::vector<int>* activations_ = nullptr;
};

class TestAlert : public gx::GxNode, public AlertInterface {
public:
    static TestAlert* create(int kind, std::vector<std::string>* log) {
        auto* alert = new TestAlert();
        alert->init();
        alert->kind_ = kind;
        alert->log_ = log;
        alert->autorelease();
        return alert;
    }
    int alertKind() const override { return kind_; }
    void close() override {
        log_->push_back("close " + std::to_string(kind_));
        removeFromParentAndCleanup(true);
    }
    void showButton() override { log_->push_back("button " + std::to_string(kind_)); }
    void changeRating(int delta) override { log_->push_back("rating " + std::to_string(delta)); }
    void changeAge(int delta) override { log_->push_back("age " + std::to_string(delta)); }

private:
    int kind_ = 0;
    std::vector<std::string>* log_ = nullptr;
};

// The level selection with one node per page; the page on display holds the level buttons.
class TestLevelSelect : public gx::GxNode, public LevelSelectInterface {
public:
    static TestLevelSelect* create(int page) {
        auto* select = new TestLevelSelect();
        select->init();
        select->page_ = page;
        select->setTag(kTag);
        select->autorelease();
        return select;
    }
    int currentPage() const override { return page_; }
    gx::GxNode* currentPageButton() override { return getChildByTag(100 + page_); }

private:
    int page_ = 0;
};

class ScreenTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        usesDirector = true;
        director = gx::GxDirector::sharedDirector();
        scene = gx::GxScene::create();
        director->runWithScene(scene);
        director->setNextScene();
        game()->setAlertBuilder([this](int kind, int parameter) -> gx::GxNode* {
            log.push_back("open " + std::to_string(kind) + " " + std::to_string(parameter));
            return TestAlert::create(kind, &log);
        });
    }
    // Makes a builder for a screen that records its calls and returns a new scene.
    void recordBuilds(GameScreen screen) {
        game()->setSceneBuilder(screen, [this, screen](int argument) {
            log.push_back("build " + std::to_string(screen) + " " + std::to_string(argument));
            return gx::GxScene::create();
        });
    }

    gx::GxDirector* director = nullptr;
    gx::GxScene* scene = nullptr;
    std::vector<std::string> log;
};

}  // namespace kxtest
