// The options screen: music and sound on or off, the control layout, the language (a tap steps
// to the next one and rebuilds the screen in it), and the ways on to the progress screen, the
// credits and the privacy policy.
#pragma once

#include "engine/scene/layer.h"

namespace gx {
class GxMenuItemToggle;
class GxScene;
}  // namespace gx

class Options : public gx::GxLayer {
public:
    static gx::GxScene* scene();

    Options();
    ~Options() override;

    void onReturn(gx::GxObject* sender = nullptr);
    void onPrivacy(gx::GxObject* sender = nullptr);
    void onMusic(gx::GxObject* sender = nullptr);
    void onSound(gx::GxObject* sender = nullptr);
    void onControls(gx::GxObject* sender = nullptr);
    void onLanguage(gx::GxObject* sender = nullptr);
    void onProgress(gx::GxObject* sender = nullptr);
    void onAbout(gx::GxObject* sender = nullptr);

    gx::GxMenuItemToggle* musicToggle = nullptr;
    gx::GxMenuItemToggle* soundToggle = nullptr;
    gx::GxMenuItemToggle* controlsToggle = nullptr;
    gx::GxMenuItemToggle* languageToggle = nullptr;
};
