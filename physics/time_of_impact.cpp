// Conservative advancement: advance to where the separating axis says the shapes are a slop
// apart, recompute the axis there, and repeat.
#include "physics/time_of_impact.h"

#include "physics/separation_function.h"

// Advances the safe time t1 in rounds: each round measures the core shapes' distance at t1, takes
// a separating axis there, and moves a trial time t2 back from tMax until that axis shows the
// target separation.
void rbTimeOfImpact(rbTOIOutput* output, const rbTOIInput* input) {
    output->state = rbTOIOutput::e_unknown;
    output->t = input->tMax;

    const rbDistanceProxy* proxyA = &input->proxyA;
    const rbDistanceProxy* proxyB = &input->proxyB;

    rbSweep sweepA = input->sweepA;
    rbSweep sweepB = input->sweepB;
    sweepA.Normalize();
    sweepB.Normalize();

    float tMax = input->tMax;

    float totalRadius = proxyA->m_radius + proxyB->m_radius;
    // The aim is to stop just inside the radii, and never closer than one slop: radii summing to 8
    // slops give a target of 5 slops, radii of 1 slop give 1 slop.
    float target = rbMax(rb_linearSlop, totalRadius - 3.0f * rb_linearSlop);
    float tolerance = 0.25f * rb_linearSlop;

    float t1 = 0.0f;
    const int k_maxIterations = 20;
    int iter = 0;

    // The cache carries the simplex from round to round, so each rbDistance starts from the
    // previous answer.
    rbSimplexCache cache;
    cache.count = 0;
    rbDistanceInput distanceInput;
    distanceInput.proxyA = input->proxyA;
    distanceInput.proxyB = input->proxyB;
    // Core shapes only; the radii are already counted in the target.
    distanceInput.useRadii = false;

    for (;;) {
        rbTransform xfA, xfB;
        sweepA.GetTransform(&xfA, t1);
        sweepB.GetTransform(&xfB, t1);

        distanceInput.transformA = xfA;
        distanceInput.transformB = xfB;
        rbDistanceOutput distanceOutput;
        rbDistance(&distanceOutput, &cache, &distanceInput);

        if (distanceOutput.distance <= 0.0f) {
            output->state = rbTOIOutput::e_overlapped;
            output->t = 0.0f;
            break;
        }

        if (distanceOutput.distance < target + tolerance) {
            output->state = rbTOIOutput::e_touching;
            output->t = t1;
            break;
        }

        rbSeparationFunction fcn;
        fcn.Initialize(&cache, proxyA, sweepA, proxyB, sweepB, t1);

        bool done = false;
        float t2 = tMax;
        int pushBackIter = 0;
        for (;;) {
            int indexA, indexB;
            float s2 = fcn.FindMinSeparation(&indexA, &indexB, t2);

            // Even the deepest points at tMax stay clear along this axis.
            if (s2 > target + tolerance) {
                output->state = rbTOIOutput::e_separated;
                output->t = tMax;
                done = true;
                break;
            }

            // Close enough at t2: t2 becomes the new t1, and the outer loop takes a fresh axis
            // there.
            if (s2 > target - tolerance) {
                t1 = t2;
                break;
            }

            float s1 = fcn.Evaluate(indexA, indexB, t1);

            if (s1 < target - tolerance) {
                output->state = rbTOIOutput::e_failed;
                output->t = t1;
                done = true;
                break;
            }

            if (s1 <= target + tolerance) {
                output->state = rbTOIOutput::e_touching;
                output->t = t1;
                done = true;
                break;
            }

            // Brackets the root with s1 above the target at a1 and s2 below it at a2. Even counts
            // bisect and odd counts interpolate: the first try is the midpoint, the second a
            // secant step.
            int rootIterCount = 0;
            float a1 = t1, a2 = t2;
            for (;;) {
                float t;
                if (rootIterCount & 1) {
                    t = a1 + (target - s1) * (a2 - a1) / (s2 - s1);
                } else {
                    t = 0.5f * (a1 + a2);
                }
                ++rootIterCount;

                float s = fcn.Evaluate(indexA, indexB, t);
                if (rbAbs(s - target) < tolerance) {
                    t2 = t;
                    break;
                }

                if (s > target) {
                    a1 = t;
                    s1 = s;
                } else {
                    a2 = t;
                    s2 = s;
                }

                if (rootIterCount == 50) break;
            }

            ++pushBackIter;
            // Each pass can pick a new deepest vertex pair, so the number of passes is capped by
            // the vertex count.
            if (pushBackIter == rb_maxPolygonVertices) break;
        }

        ++iter;
        if (done) break;

        if (iter == k_maxIterations) {
            output->state = rbTOIOutput::e_failed;
            output->t = t1;
            break;
        }
    }
}
