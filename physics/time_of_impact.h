// Time of impact of two shapes moving along their sweeps, by conservative advancement along
// separating axes with a bracketed root finder.
#pragma once

#include "physics/distance.h"

struct rbTOIInput {
    rbDistanceProxy proxyA;
    rbDistanceProxy proxyB;
    rbSweep sweepA;
    rbSweep sweepB;
    float tMax = 1.0f;  // largest fraction of the step to consider
};

struct rbTOIOutput {
    enum State { e_unknown = 0, e_failed = 1, e_overlapped = 2, e_touching = 3, e_separated = 4 };

    State state = e_unknown;
    float t = 0.0f;
};

void rbTimeOfImpact(rbTOIOutput* output, const rbTOIInput* input);
