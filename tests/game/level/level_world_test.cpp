// Building a level's world from its file: shapes by "geom", view points, long strips, stars and
// numbered bodies, the joint reader; the camera's formulas; the contact rules; bodies destroyed
// during walks; a ball without a body.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/render/sprite.h"
#include "game/level/contact_listener.h"
#include "game/level/generic_level.h"
#include "game/level/level_scene.h"
#include "game/level/object_kinds.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/contact.h"
#include "physics/edge_shape.h"
#include "physics/fixture.h"
#include "physics/joints/distance_joint.h"
#include "physics/joints/gear_joint.h"
#include "physics/joints/prismatic_joint.h"
#include "physics/joints/pulley_joint.h"
#include "physics/joints/revolute_joint.h"
#include "physics/joints/rope_joint.h"
#include "physics/joints/weld_joint.h"
#include "physics/world.h"
#include "tests/game/level/level_fixture.h"

namespace {

class LevelWorldTest : public kxtest::LevelFixture {
protected:
    // A level built at once (not run), with the fixture host installed.
    Level* build(int number, const std::string& xml, const std::string& recipeText = "b ground1",
                 int mode = 0) {
        writeLevel(number, xml);
        host_.session().mode = mode;
        LevelHost::setCurrent(&host_);
        LevelRecipe recipe;
        std::string error;
        EXPECT_TRUE(LevelRecipe::parse(recipeText, &recipe, &error)) << error;
        auto* level = new GenericLevel(number, recipe);
        level->retain();
        built_.push_back(level);
        EXPECT_EQ(level->loadProblems(), "");
        return level;
    }
    // Every level built by the test is released before the base fixture's own teardown runs.
    void TearDown() override {
        for (Level* l : built_) l->release();
        built_.clear();
        LevelFixture::TearDown();
    }
    // Counts fixtures by walking the body's linked list of fixtures.
    static int fixtureCount(rbBody* b) {
        int n = 0;
        for (rbFixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    }
    std::vector<Level*> built_;
};

TEST_F(LevelWorldTest, ShapesFollowGeomAndTheVolume) {
    const std::string chains =
        "<two x=\"0\" y=\"0\" geom=\"1\"><a x=\"0\" y=\"0\"/><a x=\"30\" y=\"0\"/></two>"
        "<three x=\"0\" y=\"0\" geom=\"1\"><a x=\"0\" y=\"0\"/><a x=\"30\" y=\"0\"/><a x=\"0\" "
        "y=\"30\"/></three>"
        "<noRadius x=\"30\" y=\"30\" geom=\"0\"/>";
    // With geom 1, two points make one edge. In level 1, three points make three fixtures, because
    // the chain is closed back to its first point.
    Level* v1 = build(1, kxtest::flatLevelXml(chains), "b ground1\nb two\nb three\nb noRadius");
    EXPECT_EQ(fixtureCount(v1->findBody("two")), 1);
    EXPECT_EQ(fixtureCount(v1->findBody("three")), 3);
    rbBody* circle = v1->findBody("noRadius");
    ASSERT_EQ(fixtureCount(circle), 1);
    EXPECT_EQ(circle->GetFixtureList()->GetShape()->m_radius, 0.0f);
    EXPECT_EQ(circle->GetFixtureList()->GetFriction(), 0.0f);  // "frc" missing
    // 30 map units are 48 points (1.6 each) and 48 points are one metre. So x is 1 m, and y is 768
    // minus 48 points divided by 48.
    EXPECT_FLOAT_EQ(circle->GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(circle->GetPosition().y, (768 - 48) / 48.0f);

    const std::string v4 = kxtest::flatLevelXml(chains + kxtest::boxEntry("winTeleport", 900, 380, 30, 60));
    // Volume 4 needs a winTeleport, so a box entry with that name is added for level 46.
    Level* level46 = build(46, v4, "b ground1\nb two\nb three");
    EXPECT_EQ(fixtureCount(level46->findBody("three")), 2);  // open chains in volume 4
    EXPECT_EQ(level46->gravity, 13.0f);
    EXPECT_NE(level46->winTeleport(), nullptr);
}

TEST_F(LevelWorldTest, FrameViewPointsCheckPointsAndStars) {
    std::string xml = kxtest::flatLevelXml(
        "<star1 x=\"100\" y=\"400\"/><star2 x=\"200\" y=\"400\"/>"
        "<star4 x=\"300\" y=\"400\"/><body_3 x=\"10\" y=\"10\" geom=\"0\">"
        "<radius>3</radius></body_3><body_7 x=\"10\" y=\"10\"/>");
    // Removing the last view point leaves two, 100 apart, with the same fraction and height.
    const std::string last = "<v x=\"1000\" f=\"0.3\" h=\"240\"/>";
    xml.replace(xml.find(last), last.size(), "");
    Level* level = build(1, xml);
    EXPECT_FLOAT_EQ(level->frame.origin.x, 0);
    EXPECT_FLOAT_EQ(level->frame.origin.y, 0);
    EXPECT_FLOAT_EQ(level->frame.size.width, 1598);
    EXPECT_FLOAT_EQ(level->finishX(), 1598 + 35);
    ASSERT_EQ(level->viewPoints.size(), 2u);
    EXPECT_FLOAT_EQ(level->viewPoints[1].x - level->viewPoints[0].x, 100);
    EXPECT_EQ(level->viewPoints[1].screenFraction, level->viewPoints[0].screenFraction);
    EXPECT_EQ(level->viewPoints[1].cameraY, level->viewPoints[0].cameraY);
    ASSERT_EQ(level->checkPoints.size(), 2u);
    // The second check-point's x is 800, which is 500 in the file times 1.6.
    EXPECT_FLOAT_EQ(level->checkPoints[1].x, 800);
    // Two stars counted give 200, so each star is worth 100.
    EXPECT_EQ(level->maxScore, 200);  // star3 missing stops the list before star4
    EXPECT_NE(level->findBody("body_3"), nullptr);
    EXPECT_NE(level->findBody("body_7"), nullptr);  // gaps do not stop numbered bodies
    EXPECT_TRUE(level->frameLeftBody()->m_levelFrame);
    EXPECT_NE(level->getChildByTag(101), nullptr);  // the flag of check-point 1

    // The same file in mode 1 has no check-points, no score and no check-point flag.
    Level* timed = build(1, xml, "b ground1", 1);
    EXPECT_TRUE(timed->checkPoints.empty());
    EXPECT_EQ(timed->maxScore, 0);
    EXPECT_EQ(timed->getChildByTag(101), nullptr);
}

TEST_F(LevelWorldTest, LongStripsAddLetteredPieces) {
    // The lettered frames must exist for the extra pieces to be made.
    addFrames({"land1", "land1a", "land1b"});
    Level* level =
        build(1, kxtest::flatLevelXml("<land1 x=\"0\" y=\"400\" long=\"3200\"/>"), "b ground1\ns land1");
    gx::GxSprite* a = nullptr;
    gx::GxSprite* b = nullptr;
    // Picks out the sprites tagged land1, sorting them by x into the pieces past 2000 and past
    // 4000.
    for (unsigned i = 0; i < level->getChildrenCount(); ++i) {
        auto* s =
            dynamic_cast<gx::GxSprite*>(static_cast<gx::GxNode*>(level->getChildren()->objectAtIndex(i)));
        if (!s || !s->getUserData() || std::string(static_cast<const char*>(s->getUserData())) != "land1")
            continue;
        if (s->getPosition().x > 4000)
            b = s;
        else if (s->getPosition().x > 2000)
            a = s;
    }
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(a->getPosition().x, 2046.5f);
    EXPECT_FLOAT_EQ(b->getPosition().x, 4093.0f);
}

TEST_F(LevelWorldTest, TheJointReaderMakesEveryTypeAndNumbersByPosition) {
    std::string bodies = kxtest::boxEntry("a", 100, 300, 30, 30, 2) +
                         kxtest::boxEntry("b", 200, 300, 30, 30, 2) +
                         kxtest::boxEntry("c", 300, 300, 30, 30, 2);
    // Joints are numbered by their place in the list. The type 5 joint is number 1, so the others
    // run from 2 to 9. The gear joint's j1 and j2 (2 and 3) point at the revolute and prismatic
    // joints before it.
    const std::string joints =
        "<joints>"
        "<j type=\"5\" bA=\"a\" bB=\"b\"/>"
        "<j type=\"1\" bA=\"a\" bB=\"ground\"><anchor x=\"115\" "
        "y=\"315\"/><isLimit>1</isLimit><limitA>-0.5</limitA>"
        "<limitB>0.3</limitB><isMotor>1</isMotor><speed>2</speed><torque>50</torque></j>"
        "<j type=\"2\" bA=\"b\" bB=\"ground\"><anchor x=\"215\" y=\"315\"/><axis x=\"0\" "
        "y=\"1\"/><isMotor>1</isMotor>"
        "<speed>2</speed><force>100</force></j>"
        "<j type=\"3\" bA=\"a\" bB=\"b\" col=\"1\"><anchorA x=\"115\" y=\"315\"/><anchorB x=\"215\" "
        "y=\"315\"/></j>"
        "<j type=\"4\" bA=\"a\" "
        "bB=\"c\"><maxLengthA>30</maxLengthA><maxLengthB>60</maxLengthB><ratio>1</ratio></j>"
        "<j type=\"6\" bA=\"a\" bB=\"b\"><j1>2</j1><j2>3</j2><ratio>2</ratio></j>"
        "<j type=\"8\" bA=\"c\" bB=\"ground\"><anchor x=\"315\" y=\"315\"/></j>"
        "<j type=\"10\" bA=\"a\" bB=\"c\"><anchorA x=\"115\" y=\"315\"/><anchorB x=\"315\" "
        "y=\"315\"/><maxL>300</maxL></j>"
        "<j type=\"1\" bA=\"a\" bB=\"ground\"><anchor x=\"115\" "
        "y=\"315\"/><limitA>-0.5</limitA><limitB>0.3</limitB></j>"
        "</joints>";
    Level* level = build(1, kxtest::flatLevelXml(bodies + joints), "b ground1\nb a\nb b\nb c\njoints");
    // Clears anything recorded as missing during construction, so the final check sees only the
    // lookup of joint 1.
    host_.missing().clear();
    EXPECT_EQ(level->findJoint(1), nullptr);  // type 5 makes no joint but keeps its number
    auto* revolute = static_cast<rbRevoluteJoint*>(level->findJoint(2));
    ASSERT_NE(revolute, nullptr);
    ASSERT_EQ(revolute->GetType(), e_revoluteJoint);
    // The file's limits of -0.5 and 0.3 come back negated and swapped, and the motor speed of 2
    // comes back as -2. The torque is kept as it is.
    EXPECT_FLOAT_EQ(revolute->m_lowerAngle, -0.3f);
    EXPECT_FLOAT_EQ(revolute->m_upperAngle, 0.5f);
    EXPECT_TRUE(revolute->m_enableLimit);
    EXPECT_FLOAT_EQ(revolute->m_motorSpeed, -2.0f);
    EXPECT_FLOAT_EQ(revolute->m_maxMotorTorque, 50.0f);
    auto* prismatic = static_cast<rbPrismaticJoint*>(level->findJoint(3));
    ASSERT_EQ(prismatic->GetType(), e_prismaticJoint);
    // The prismatic joint keeps its speed unnegated. It has no isLimit element, so its limit stays
    // off.
    EXPECT_FLOAT_EQ(prismatic->m_motorSpeed, 2.0f);
    EXPECT_FALSE(prismatic->m_enableLimit);
    rbJoint* distance = level->findJoint(4);
    ASSERT_EQ(distance->GetType(), e_distanceJoint);
    EXPECT_TRUE(distance->GetCollideConnected());
    auto* pulley = static_cast<rbPulleyJoint*>(level->findJoint(5));
    ASSERT_EQ(pulley->GetType(), e_pulleyJoint);
    // maxLengthA of 30 and maxLengthB of 60 place the ground anchors 1 m and 2 m above bodies a
    // and c.
    EXPECT_NEAR(pulley->GetGroundAnchorA().y - level->findBody("a")->GetPosition().y, 1.0f, 1e-5);
    EXPECT_NEAR(pulley->GetGroundAnchorB().y - level->findBody("c")->GetPosition().y, 2.0f, 1e-5);
    EXPECT_EQ(level->findJoint(6)->GetType(), e_gearJoint);
    EXPECT_EQ(level->findJoint(7)->GetType(), e_weldJoint);
    EXPECT_EQ(level->findJoint(8)->GetType(), e_ropeJoint);
    auto* unlimited = static_cast<rbRevoluteJoint*>(level->findJoint(9));
    EXPECT_FALSE(unlimited->m_enableLimit);  // limits are read only under "isLimit"
    EXPECT_EQ(host_.missing().entries(), std::vector<std::string>{"joint \"1\""});
}

TEST_F(LevelWorldTest, TheCameraHoldsTheBallAtTheViewPointFraction) {
    Level* level = build(1, kxtest::flatLevelXml());
    gx::GxNode* ball = level->player->node;
    struct Case {
        float px, py, x, y;
    };
    // Frame 0..1598 x 0..768 points; view points f 0.3, height H - 1.6 * 240 = 384.
    const Case cases[] = {
        {800, 100, 0.3f * 1024 - 800, 0},  // y = H/2 - 384 = 0
        {50, 100, 0, 0},                   // left limit: X <= -frame x
        {1590, 100, 1024 - 1598, 0},       // right limit: X >= W - right edge
    };
    for (const Case& c : cases) {
        ball->setPosition(gx::GxPoint(c.px, c.py));
        level->updateCamera(0);
        EXPECT_FLOAT_EQ(level->getPosition().x, c.x) << c.px;
        EXPECT_FLOAT_EQ(level->getPosition().y, c.y) << c.px;
    }
    // After the right-limit case the camera stands at 1024 - 1598 = -574, which gives a progress
    // of 574 over 574, that is 1.
    EXPECT_FLOAT_EQ(level->cameraProgress, (0 - (1024 - 1598)) / (1598.0f - 1024));

    // Volume 4 at rest with fraction 0.5 keeps the ball in the middle; running right at 10 m/s
    // the smoothed speed approaches 10 and the fraction 0.3.
    std::string xml = kxtest::flatLevelXml(kxtest::boxEntry("winTeleport", 900, 380, 30, 60));
    // Every view point carries its own f, so the search restarts until no "0.3" is left. Each
    // replaced match no longer matches, so the loop ends.
    for (size_t at = xml.find("f=\"0.3\""); at != std::string::npos; at = xml.find("f=\"0.3\""))
        xml.replace(at, 7, "f=\"0.5\"");
    // The frame is widened so that the ball at 2000 points is not held by the right limit.
    xml.replace(xml.find("w=\"1000\""), 8, "w=\"3000\"");
    Level* v4 = build(46, xml);
    v4->player->node->setPosition(gx::GxPoint(2000, 200));
    v4->updateCamera(0.1f);
    EXPECT_FLOAT_EQ(v4->getPosition().x, 0.5f * 1024 - 2000);
    v4->player->body->SetLinearVelocity(rbVec2(10, 0));
    // 600 steps of 1/60 s make 10 seconds of running.
    for (int i = 0; i < 600; ++i) v4->updateCamera(1.0f / 60);
    EXPECT_NEAR(v4->smoothedSpeed, 10.0f, 0.01f);
    EXPECT_NEAR(v4->getPosition().x, 0.3f * 1024 - 2000, 0.5f);
}

TEST_F(LevelWorldTest, OneWayPlatformsAndConveyors) {
    Level* level = build(1, kxtest::flatLevelXml(kxtest::boxEntry("plat", 0, 0, 60, -30, 0, "oneSide=\"1\"")),
                         "b ground1\nb plat");
    rbBody* ball = level->player->body;
    rbBody* plat = level->findBody("plat");
    ContactListener listener(level);
    struct Case {
        float above, vy;
        bool enabled;
    };
    // Each case is the gap between origins in metres, the ball's vertical speed, and whether the
    // contact stays enabled. At a gap of 0.5 a falling ball passes through. At 0.7 it lands unless
    // it is rising at 0.2, while rising at only 0.05 still lands.
    const Case cases[] = {{0.5f, -1, false}, {0.7f, -1, true}, {0.7f, 0.2f, false}, {0.7f, 0.05f, true}};
    for (const Case& c : cases) {
        // The platform's shape rises 1 m above its origin to reach the ball: only origins are compared.
        plat->SetTransform(rbVec2(ball->GetPosition().x - 0.3f, ball->GetPosition().y - c.above), 0);
        // The step creates the contact, but it may also move the ball, so the platform is placed
        // again afterwards.
        level->world->Step(1.0f / 60, 8, 3);
        plat->SetTransform(rbVec2(ball->GetPosition().x - 0.3f, ball->GetPosition().y - c.above), 0);
        rbContact* contact = nullptr;
        for (rbContactEdge* e = ball->GetContactList(); e; e = e->next) {
            if (e->other == plat) contact = e->contact;
        }
        ASSERT_NE(contact, nullptr) << c.above;
        // The speed is set after the step, so the step cannot change what PreSolve reads.
        ball->SetLinearVelocity(rbVec2(0, c.vy));
        listener.PreSolve(contact, nullptr);
        EXPECT_EQ(contact->IsEnabled(), c.enabled) << c.above << " " << c.vy;

        const bool ballIsA = contact->GetFixtureA()->GetBody() == ball;
        rbBody* a = contact->GetFixtureA()->GetBody();
        rbBody* b = contact->GetFixtureB()->GetBody();
        // The tangent speed comes from whichever body has a conveyor speed, whether that body is
        // fixture A or fixture B.
        a->m_conveyorSpeed = 2;
        b->m_conveyorSpeed = 0;
        contact->SetTangentSpeed(0);
        listener.PreSolve(contact, nullptr);
        EXPECT_EQ(contact->GetTangentSpeed(), 2.0f);
        a->m_conveyorSpeed = 0;
        b->m_conveyorSpeed = 2;
        listener.PreSolve(contact, nullptr);
        // Not negated: the same value moves the surface the same way in either order.
        EXPECT_EQ(contact->GetTangentSpeed(), 2.0f) << ballIsA;
        // Zeroed so the next case starts with no conveyor speed on either body.
        b->m_conveyorSpeed = 0;
    }
    // In level 27 the ball passes every one-way platform between 32.53 and 35.7 m.
    std::string wide = kxtest::flatLevelXml(kxtest::boxEntry("plat", 0, 0, 60, -30, 0, "oneSide=\"1\""));
    // Widened so that 33 m lies inside the frame. The right wall must then move as well.
    wide.replace(wide.find("w=\"1000\""), 8, "w=\"1500\"");
    const std::string rightWall = "<frameRight x=\"1100\"";  // moved clear of the wider finish line
    wide.replace(wide.find(rightWall), rightWall.size(), "<frameRight x=\"1600\"");
    Level* l27 = build(27, wide, "b ground1\nb plat");
    rbBody* ball27 = l27->player->body;
    rbBody* plat27 = l27->findBody("plat");
    ball27->SetTransform(rbVec2(33, 5), 0);
    plat27->SetTransform(rbVec2(32.7f, 4.0f), 0);  // 1 m below the ball's origin: it would land elsewhere
    l27->world->Step(1.0f / 60, 8, 3);
    rbContact* contact = nullptr;
    for (rbContactEdge* e = ball27->GetContactList(); e; e = e->next) {
        if (e->other == plat27) contact = e->contact;
    }
    ASSERT_NE(contact, nullptr);
    // A falling ball 1 m above the platform, which level 1's rules would let land, is refused here
    // at 33 m.
    ball27->SetLinearVelocity(rbVec2(0, -1));
    ContactListener listener27(l27);
    listener27.PreSolve(contact, nullptr);
    EXPECT_FALSE(contact->IsEnabled());
}

// An object whose update destroys bodies in the middle of the level's walk: its own, a body
// later in the list and the ball's.
class Wrecker : public GameObject {
public:
    // The game object's body is the one created for the named entry.
    Wrecker(Level* level, const std::string& name) : GameObject(level) {
        attachSprite(level->createBody(name));
    }
    void update(float) override {
        // The done flag makes the three destructions happen only on the first update.
        if (done) return;
        done = true;
        level->destroyBody(level->findBody("ground1"));
        level->destroyBody(level->playerBody());
        level->destroyBody(body);
    }
    bool done = false;
};

TEST_F(LevelWorldTest, BodiesDestroyedDuringTheWalkGoAfterItAndTheBallLivesOnWithoutABody) {
    // The recipe line "obj Wrecker wreck" builds the object through this registration.
    registerObjectKind("Wrecker", [](Level& level, const ObjectArgs& args) -> GameObject* {
        return new Wrecker(&level, args.name);
    });
    Level* level = build(1, kxtest::flatLevelXml(kxtest::boxEntry("wreck", 100, 300, 30, 30, 2)),
                         "b ground1\nobj Wrecker wreck");
    const int before = level->world->GetBodyCount();
    level->update(1.0f / 60);
    // Three bodies are gone once the walk ends: ground1, the ball's and the wrecker's own.
    EXPECT_EQ(level->world->GetBodyCount(), before - 3);
    EXPECT_EQ(level->player->body, nullptr);
    EXPECT_EQ(level->playerBody(), nullptr);
    EXPECT_EQ(level->findBody("ground1"), nullptr);
    // The ball's object and node outlive its body: camera, finish and check-points go on.
    for (int i = 0; i < 30; ++i) level->update(1.0f / 60);
    // 2000 points lies past the finish at 1598 + 35, so the next update wins the level without a
    // ball body.
    level->player->node->setPosition(gx::GxPoint(2000, 100));
    level->update(1.0f / 60);
    EXPECT_EQ(level->state, kLevelWon);
    // The ball carried on to the next level is recorded with an x velocity of 0.
    EXPECT_EQ(level->link().carriedBall().velocityX, 0.0f);
}

}  // namespace
