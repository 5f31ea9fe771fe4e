// Rigid bodies of the physics world: type, transform and sweep, velocities, accumulated force,
// mass properties, sleep state, and the lists that tie a body to its fixtures, joints, contacts
// and controllers. Bodies are made and freed only by rbWorld. The thirteen fields in front are
// the game's own: the engine gives them start values and never reads them.
#pragma once

#include <cstdint>

#include "physics/math.h"

class rbFixture;
class rbWorld;
class rbContact;
struct rbFixtureDef;
struct rbJointEdge;
struct rbContactEdge;
struct rbControllerEdge;

enum rbBodyType : int {
    rb_staticBody = 0,
    rb_kinematicBody = 1,
    rb_dynamicBody = 2,
};

struct rbBodyDef {
    rbBodyType type = rb_staticBody;
    rbVec2 position = rbVec2(0.0f, 0.0f);
    float angle = 0.0f;
    rbVec2 linearVelocity = rbVec2(0.0f, 0.0f);
    float angularVelocity = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool allowSleep = true;
    bool awake = true;
    bool fixedRotation = false;
    bool bullet = false;
    bool active = true;
    void* userData = nullptr;
    float gravityScale = 1.0f;
};

class rbBody {
public:
    enum {
        e_islandFlag = 0x0001,
        e_awakeFlag = 0x0002,
        e_autoSleepFlag = 0x0004,
        e_bulletFlag = 0x0008,
        e_fixedRotationFlag = 0x0010,
        e_activeFlag = 0x0020,
        // A shape of the body was found unusable (a radius or point written after its
        // creation); the world takes the body out at its next chance.
        e_unusableShapeFlag = 0x0040,
    };

    rbBody(const rbBodyDef* def, rbWorld* world);

    // Does nothing while the world is locked or when the type is unchanged.
    void SetType(rbBodyType type);
    void ResetMassData();
    // Null while the world is locked, and for a shape, density, friction or restitution that is
    // not finite or a shape whose mass at that density is not.
    rbFixture* CreateFixture(const rbFixtureDef* def);
    // Does nothing while the world is locked.
    void SetTransform(const rbVec2& position, float angle);
    void SetFixedRotation(bool flag);
    bool ShouldCollide(const rbBody* other) const;
    void SynchronizeFixtures();
    // Marks the body for the world to take out of the broad phase and the simulation (and
    // report) where the current step, or the next, can do it safely.
    void TakeOutForUnusableShape();
    // The smallest half-width of the body's fixtures and the farthest fixture point from the
    // centre of mass, for deciding whether a step moved the body far enough to need the impact
    // search of continuous collision.
    void ComputeExtents();
    // True when the body moved so little in the rest of this step (against its own size) that
    // it cannot have passed through anything; never for bullets.
    bool MovedLessThanItsSize() const {
        if (m_flags & e_bulletFlag) {
            return false;
        }
        float motion = (m_sweep.c - m_sweep.c0).Length() + rbAbs(m_sweep.a - m_sweep.a0) * m_maxExtent;
        return motion < 0.5f * m_minExtent;
    }

    const rbTransform& GetTransform() const { return m_xf; }
    const rbVec2& GetPosition() const { return m_xf.p; }
    float GetAngle() const { return m_sweep.a; }
    const rbVec2& GetWorldCenter() const { return m_sweep.c; }
    const rbVec2& GetLocalCenter() const { return m_sweep.localCenter; }
    const rbVec2& GetLinearVelocity() const { return m_linearVelocity; }
    float GetAngularVelocity() const { return m_angularVelocity; }
    float GetMass() const { return m_mass; }
    // Rotational inertia about the body origin.
    float GetInertia() const { return m_I + m_mass * rbDot(m_sweep.localCenter, m_sweep.localCenter); }
    rbBodyType GetType() const { return m_type; }
    bool IsAwake() const { return (m_flags & e_awakeFlag) != 0; }
    bool IsActive() const { return (m_flags & e_activeFlag) != 0; }
    bool IsBullet() const { return (m_flags & e_bulletFlag) != 0; }
    bool IsFixedRotation() const { return (m_flags & e_fixedRotationFlag) != 0; }
    bool IsSleepingAllowed() const { return (m_flags & e_autoSleepFlag) != 0; }
    void* GetUserData() const { return m_userData; }
    void SetUserData(void* data) { m_userData = data; }
    rbWorld* GetWorld() { return m_world; }
    rbBody* GetNext() { return m_next; }
    rbFixture* GetFixtureList() { return m_fixtureList; }
    rbJointEdge* GetJointList() { return m_jointList; }
    rbContactEdge* GetContactList() { return m_contactList; }
    rbControllerEdge* GetControllerList() { return m_controllerList; }

    // The setters and the force and impulse calls ignore values that are not finite, and sums
    // that would overflow (and report the first such call), so that one bad value stays in the
    // caller's hands.
    void SetLinearVelocity(const rbVec2& v) {
        if (m_type == rb_staticBody) {
            return;
        }
        if (!v.IsValid()) {
            RefuseNonFinite(rb_callSetLinearVelocity);
            return;
        }
        if (rbDot(v, v) > 0.0f) {
            SetAwake(true);
        }
        m_linearVelocity = v;
    }

    void SetAngularVelocity(float w) {
        if (m_type == rb_staticBody) {
            return;
        }
        if (!rbIsValid(w)) {
            RefuseNonFinite(rb_callSetAngularVelocity);
            return;
        }
        if (w * w > 0.0f) {
            SetAwake(true);
        }
        m_angularVelocity = w;
    }

    void ApplyForce(const rbVec2& force, const rbVec2& point) {
        if (m_type != rb_dynamicBody) {
            return;
        }
        rbVec2 sum = m_force + force;
        float torque = m_torque + rbCross(point - m_sweep.c, force);
        if (!sum.IsValid() || !rbIsValid(torque) || !point.IsValid()) {
            RefuseNonFinite(rb_callApplyForce);
            return;
        }
        SetAwake(true);
        m_force = sum;
        m_torque = torque;
    }

    void ApplyForceToCenter(const rbVec2& force) {
        if (m_type != rb_dynamicBody) {
            return;
        }
        rbVec2 sum = m_force + force;
        if (!sum.IsValid()) {
            RefuseNonFinite(rb_callApplyForceToCenter);
            return;
        }
        SetAwake(true);
        m_force = sum;
    }

    void ApplyTorque(float torque) {
        if (m_type != rb_dynamicBody) {
            return;
        }
        float sum = m_torque + torque;
        if (!rbIsValid(sum)) {
            RefuseNonFinite(rb_callApplyTorque);
            return;
        }
        SetAwake(true);
        m_torque = sum;
    }

    void ApplyLinearImpulse(const rbVec2& impulse, const rbVec2& point) {
        if (m_type != rb_dynamicBody) {
            return;
        }
        rbVec2 v = m_linearVelocity + m_invMass * impulse;
        float w = m_angularVelocity + m_invI * rbCross(point - m_sweep.c, impulse);
        if (!v.IsValid() || !rbIsValid(w) || !impulse.IsValid() || !point.IsValid()) {
            RefuseNonFinite(rb_callApplyLinearImpulse);
            return;
        }
        SetAwake(true);
        m_linearVelocity = v;
        m_angularVelocity = w;
    }

    void SetAwake(bool flag) {
        if (flag) {
            if ((m_flags & e_awakeFlag) == 0) {
                m_flags |= e_awakeFlag;
                m_sleepTime = 0.0f;
            }
        } else {
            m_flags &= ~e_awakeFlag;
            m_sleepTime = 0.0f;
            m_linearVelocity.SetZero();
            m_angularVelocity = 0.0f;
            m_force.SetZero();
            m_torque = 0.0f;
        }
    }

    // Clearing it wakes the body, so a body put to sleep earlier cannot stay frozen.
    void SetSleepingAllowed(bool flag) {
        if (flag) {
            m_flags |= e_autoSleepFlag;
        } else {
            m_flags &= ~e_autoSleepFlag;
            SetAwake(true);
        }
    }

    // A bullet gets continuous collision against other dynamic bodies too.
    void SetBullet(bool flag);

    void SynchronizeTransform() {
        m_xf.q.Set(m_sweep.a);
        m_xf.p = m_sweep.c - rbMul(m_xf.q, m_sweep.localCenter);
    }

    // Moves the sweep start to alpha and puts the body there.
    void Advance(float alpha) {
        m_sweep.Advance(alpha);
        m_sweep.c = m_sweep.c0;
        m_sweep.a = m_sweep.a0;
        SynchronizeTransform();
    }

private:
    // Reports the refused call through the world; always true.
    bool RefuseNonFinite(rbWorldCall call);

public:
    // Game fields.
    bool m_oneSided = false;
    bool m_silentInWater = false;
    float m_conveyorSpeed = 0.0f;
    bool m_chainSound = false;
    bool m_supportsWalkers = true;
    bool m_detonatesBombs = false;
    bool m_levelFrame = false;
    bool m_crushing = true;
    bool m_deadly = false;
    bool m_walkable = true;
    bool m_stairs = false;
    bool m_damaging = false;
    bool m_projectile = false;

    rbBodyType m_type;
    uint16_t m_flags;
    int m_islandIndex;
    rbTransform m_xf;
    rbSweep m_sweep;
    rbVec2 m_linearVelocity;
    float m_angularVelocity;
    rbVec2 m_force;
    float m_torque;
    rbWorld* m_world;
    rbBody* m_prev;
    rbBody* m_next;
    rbFixture* m_fixtureList;
    int m_fixtureCount;
    rbJointEdge* m_jointList;
    rbContactEdge* m_contactList;
    rbControllerEdge* m_controllerList;
    float m_mass, m_invMass;
    float m_I, m_invI;
    float m_linearDamping;
    float m_angularDamping;
    float m_gravityScale;
    float m_sleepTime;
    void* m_userData;
    float m_minExtent = 0.0f;
    float m_maxExtent = 0.0f;
};
