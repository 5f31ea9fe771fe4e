// A world's bodies, touching contacts and joints laid out as an island lays them out before its
// velocity iterations (bodies in body-list order), for tests that drive the solvers directly.
#pragma once

#include <vector>

#include "physics/contact_solver.h"
#include "physics/joints/joint.h"
#include "physics/time_step.h"
#include "tests/physics/scene.h"

struct IslandView {
    explicit IslandView(rbWorld* world) {
        for (rbBody* b = world->GetBodyList(); b; b = b->GetNext()) {
            b->m_islandIndex = static_cast<int>(bodies.size());
            bodies.push_back(b);
            positions.push_back(rbPosition{b->m_sweep.c, b->m_sweep.a, b->m_xf.q, b->m_sweep.a});
            velocities.push_back(rbVelocity{b->m_linearVelocity, b->m_angularVelocity});
        }
        for (rbContact* c = world->GetContactList(); c; c = c->GetNext()) {
            if (c->IsTouching()) contacts.push_back(c);
        }
        for (rbJoint* j = world->GetJointList(); j; j = j->GetNext()) joints.push_back(j);

        contactDef.step.dt = Scene::kStep;
        contactDef.step.inv_dt = 1.0f / Scene::kStep;
        contactDef.contacts = contacts.data();
        contactDef.count = static_cast<int>(contacts.size());
        contactDef.positions = positions.data();
        contactDef.velocities = velocities.data();
        contactDef.allocator = &world->m_stackAllocator;

        jointData.step.dt = Scene::kStep;
        jointData.step.inv_dt = 1.0f / Scene::kStep;
        jointData.step.dtRatio = 1.0f;
        jointData.step.warmStarting = true;
        jointData.positions = positions.data();
        jointData.velocities = velocities.data();
    }

    // The joints' set-up and warm start, as the island runs them before its iterations.
    void InitJoints() {
        for (rbJoint* j : joints) j->InitVelocityConstraints(jointData);
    }

    std::vector<rbBody*> bodies;
    std::vector<rbPosition> positions;
    std::vector<rbVelocity> velocities;
    std::vector<rbContact*> contacts;  // the touching ones
    std::vector<rbJoint*> joints;
    rbContactSolverDef contactDef;  // no warm start
    rbSolverData jointData;         // warm started
};
