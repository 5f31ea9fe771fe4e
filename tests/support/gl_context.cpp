/*
 * Prints and loosely compares the tests' colour type, reads one pixel back from the context, and
 * has each GlTest build its context in SetUp, failing the test when none can be made.
 */
#include "tests/support/gl_context.h"

#include <GLES2/gl2.h>

#include <cstdlib>

namespace kxtest {

std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    // The int casts print each uint8_t channel as a number rather than as a character.
    return os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

bool nearColor(const Rgba& a, const Rgba& b, int tolerance) {
    // With the default tolerance 2, channels 253 and 255 match but 252 and 255 do not.
    auto close = [&](int x, int y) { return std::abs(x - y) <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

Rgba GlContext::pixel(int x, int y) const {
    uint8_t p[4] = {};
    // Alignment 1 keeps the read-back independent of whatever pack alignment earlier code left
    // set.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Rgba{p[0], p[1], p[2], p[3]};
}

void GlTest::SetUp() {
    gl_ = std::make_unique<GlContext>(width(), height());
    // ASSERT returns from SetUp, so the test body never runs without a context.
    ASSERT_TRUE(gl_->ok()) << "no offscreen GL context: " << gl_->error();
}

}  // namespace kxtest
