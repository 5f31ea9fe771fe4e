// One routine puts the engine's process-wide state back to how a fresh process has it, so the
// tests of one executable give the same answers run together as run one per process.
//
// The test main installs a listener that runs it after every test. Engine-owned singletons
// (director, caches, settings, notification centre, frame driver, GL view object, audio) are
// simply ended. A registration pointing at something the test owns (an application, an open
// surface, an accelerometer or text-input receiver, a live GL call counter) cannot be ended
// from outside: the test that leaves one behind fails, naming it, and the registration is
// dropped so the next test starts clean.
#pragma once

#include <string>
#include <vector>

namespace kxtest {

// Ends every engine singleton and drops every registration; returns what the test left
// registered (empty when it cleaned up after itself).
std::vector<std::string> resetEngineState();

// Runs resetEngineState after every test and fails a test that left anything registered.
void installEngineReset();

// A library above the engine (the game) adds the reset of its own process-wide state: the steps
// run, in the order added, before the engine's own reset, and what they return counts as left
// behind. `beforeTest`, when given, runs as each test starts (to note what was there before it).
// A test executable registers them from a static initialiser in one of its sources.
using ResetStep = std::vector<std::string> (*)();
bool addResetStep(ResetStep afterTest, void (*beforeTest)() = nullptr);

}  // namespace kxtest
