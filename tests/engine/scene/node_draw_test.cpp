// Visiting a tree on a real GL surface: z-order against the parent's own drawing, the
// transforms each node loads into the model-view matrix, and invisible subtrees.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "engine/scene/render/gl_matrix.h"
#include "tests/support/gl_context.h"

namespace gx {
namespace {

// Fills its content rectangle with one colour through a minimal shader, placed by the
// model-view matrix that visiting has built.
class SolidNode : public GxNode {
public:
    static SolidNode* make(float w, float h, float r, float g, float b) {
        auto* node = new SolidNode();
        node->setContentSize(GxSize(w, h));
        node->color[0] = r;
        node->color[1] = g;
        node->color[2] = b;
        node->autorelease();
        return node;
    }

    void draw() override {
        static GLuint program = buildProgram();
        mxMat4 modelView;
        mxGLGetMatrix(MX_GL_MODELVIEW, &modelView);
        // Orthographic projection of the 64 x 64 surface, then the node's model-view.
        mxMat4 projection{};
        projection.mat[0] = 2.0f / 64.0f;
        projection.mat[5] = 2.0f / 64.0f;
        projection.mat[10] = -1.0f;
        projection.mat[12] = -1.0f;
        projection.mat[13] = -1.0f;
        projection.mat[15] = 1.0f;
        mxMat4 mvp{};
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) sum += projection.mat[r + 4 * k] * modelView.mat[k + 4 * c];
                mvp.mat[r + 4 * c] = sum;
            }
        }
        const float w = contentSize.width;
        const float h = contentSize.height;
        const GLfloat quad[] = {0, 0, w, 0, 0, h, w, h};
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "u_mvp"), 1, GL_FALSE, mvp.mat);
        glUniform4f(glGetUniformLocation(program, "u_color"), color[0], color[1], color[2], 1.0f);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableVertexAttribArray(0);
    }

    float color[3] = {};

private:
    static GLuint compile(GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    }
    static GLuint buildProgram() {
        GLuint program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER,
                                        "attribute vec2 a_pos; uniform mat4 u_mvp;"
                                        "void main() { gl_Position = u_mvp * vec4(a_pos, 0.0, 1.0); }"));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER,
                                        "precision mediump float; uniform vec4 u_color;"
                                        "void main() { gl_FragColor = u_color; }"));
        glBindAttribLocation(program, 0, "a_pos");
        glLinkProgram(program);
        return program;
    }
};

class NodeDrawTest : public kxtest::GlTest {};

const kxtest::Rgba kRed{255, 0, 0, 255};
const kxtest::Rgba kGreen{0, 255, 0, 255};
const kxtest::Rgba kBlue{0, 0, 255, 255};
const kxtest::Rgba kBlack{0, 0, 0, 255};

TEST_F(NodeDrawTest, ChildrenBehindAndInFrontOfTheParentLandWhereTheirTransformsSay) {
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLLoadIdentity();
    gl().clear(0, 0, 0, 1);

    GxNode* root = GxNode::create();
    // The parent covers (16..48, 16..48): centred anchor at (32, 32).
    SolidNode* parent = SolidNode::make(32, 32, 1, 0, 0);
    parent->setAnchorPoint(GxPoint(0.5f, 0.5f));
    parent->setPosition(GxPoint(32, 32));
    root->addChild(parent);
    // Behind the parent, reaching out below and to the left of it: (8..24, 8..24).
    SolidNode* behind = SolidNode::make(16, 16, 0, 0, 1);
    behind->setPosition(GxPoint(-8, -8));
    parent->addChild(behind, -1);
    // In front, placed in the parent's space, scaled 2 and turned a quarter clockwise about
    // its own corner: local (0..4, 0..8) becomes (24..40, 32..40) in the parent, so
    // (40..56, 48..56) on the surface.
    SolidNode* front = SolidNode::make(4, 8, 0, 1, 0);
    front->setPosition(GxPoint(24, 40));
    front->setScale(2);
    front->setRotation(90);
    parent->addChild(front, 1);
    // Hidden subtrees draw nothing.
    SolidNode* hidden = SolidNode::make(64, 64, 1, 1, 1);
    hidden->setVisible(false);
    parent->addChild(hidden, 2);

    root->visit();

    EXPECT_EQ(gl().pixel(10, 10), kBlue);  // only the child behind
    EXPECT_EQ(gl().pixel(20, 20), kRed);   // the parent covers the child behind
    EXPECT_EQ(gl().pixel(30, 30), kRed);
    EXPECT_EQ(gl().pixel(44, 50), kGreen);  // the front child over the parent
    EXPECT_EQ(gl().pixel(52, 52), kGreen);  // and beyond it
    EXPECT_EQ(gl().pixel(44, 44), kRed);    // below the front child's turned extent
    EXPECT_EQ(gl().pixel(58, 58), kBlack);
    EXPECT_EQ(gl().pixel(4, 4), kBlack);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace gx
