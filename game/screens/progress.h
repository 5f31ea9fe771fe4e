// The progress screen: reset the saved progress (after a confirmation), switch the cloud sync
// and answer the age question again.
#pragma once

#include "engine/scene/layer.h"

namespace gx {
class GxMenuItemLabel;
class GxScene;
}  // namespace gx

class Progress : public gx::GxLayer {
public:
    static gx::GxScene* scene();

    Progress();
    ~Progress() override;

    void onReturn(gx::GxObject* sender = nullptr);
    void onReset(gx::GxObject* sender = nullptr);
    void onCloud(gx::GxObject* sender = nullptr);
    void onAge(gx::GxObject* sender = nullptr);

    gx::GxMenuItemLabel* cloudItem = nullptr;
};
