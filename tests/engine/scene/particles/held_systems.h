// The particle systems a test keeps. While they are held every variance draws 0 unless a test
// installs another source; at release each is unscheduled and released (before the GL context
// goes, since quad systems free their buffers) and the default random source comes back.
#pragma once

#include <vector>

#include "engine/scene/particles/particle_system.h"

namespace kxtest {

class HeldParticleSystems {
public:
    void begin() {
        gx::GxParticleSystem::setRandomSource([] { return 0.0f; });
    }

    void releaseAll() {
        for (gx::GxParticleSystem* s : systems_) {
            s->unscheduleUpdate();
            s->release();
        }
        systems_.clear();
        gx::GxParticleSystem::setRandomSource({});
    }

    template <class System>
    System* hold(System* s) {
        systems_.push_back(s);
        return s;
    }

private:
    std::vector<gx::GxParticleSystem*> systems_;
};

}  // namespace kxtest
