// What one full-screen textured layer costs on the GL surface the game draws on (SDL's
// offscreen driver when there is no display), and which of the driver's conditions decide it.
// Draws a texture magnified to 1024x768 (the sprite program: texture times vertex colour) 100
// times, each frame cleared and finished, and prints the process CPU time per frame. With
// LP_NUM_THREADS=0 (set unless given) llvmpipe rasterises on this thread.
//
//   bench_fill_layer [--depth] [--rgba] [--blend] [--strip] [--nearest] [--lowp-sampler]
//                    [--texels WxH]
//
// --depth gives the surface depth and stencil storage, --rgba uploads the texture as RGBA
// instead of BGRA, --blend blends (one, one minus source alpha), --strip draws the quad as a
// triangle strip instead of two indexed triangles, --nearest filters by nearest texel,
// --lowp-sampler leaves the sampler at its default low precision; --texels sizes the texture
// (default 512x384). Pin it to one core: `taskset -c 3 build/release/bench_fill_layer --blend`.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

GLuint compile(GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("LP_NUM_THREADS", "0", 0);
    bool depth = false, rgba = false, blend = false, strip = false, nearest = false, lowp = false;
    int texelsWide = 512, texelsHigh = 384;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--depth") {
            depth = true;
        } else if (arg == "--rgba") {
            rgba = true;
        } else if (arg == "--blend") {
            blend = true;
        } else if (arg == "--strip") {
            strip = true;
        } else if (arg == "--nearest") {
            nearest = true;
        } else if (arg == "--lowp-sampler") {
            lowp = true;
        } else if (arg == "--texels" && i + 1 < argc &&
                   std::sscanf(argv[i + 1], "%dx%d", &texelsWide, &texelsHigh) == 2 && texelsWide > 0 &&
                   texelsHigh > 0) {
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--depth] [--rgba] [--blend] [--strip] [--nearest] [--lowp-sampler] "
                         "[--texels WxH]\n",
                         argv[0]);
            return 2;
        }
    }
    constexpr int kWidth = 1024, kHeight = 768;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depth ? 8 : 0);
    SDL_Window* window = SDL_CreateWindow("fill", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "no GL context: %s\n", SDL_GetError());
        return 1;
    }

    const std::string vertex =
        "attribute vec4 a_position; attribute vec2 a_texCoord; attribute vec4 a_color;\n"
        "varying lowp vec4 v_color; varying mediump vec2 v_texCoord;\n"
        "void main() { gl_Position = a_position; v_color = a_color; v_texCoord = a_texCoord; }\n";
    const std::string fragment =
        std::string("precision lowp float;\n") +
        (lowp ? "uniform sampler2D u_texture;\n" : "uniform highp sampler2D u_texture;\n") +
        "varying vec4 v_color; varying vec2 v_texCoord;\n"
        "void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord); }\n";
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);
    glUseProgram(program);

    std::vector<unsigned char> texels(static_cast<size_t>(texelsWide) * texelsHigh * 4);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<unsigned char>(i * 7 + i / 4096);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLenum format = rgba ? GL_RGBA : GL_BGRA_EXT;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), texelsWide, texelsHigh, 0, format,
                 GL_UNSIGNED_BYTE, texels.data());
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Top left, bottom left, top right, bottom right.
    static const GLfloat corners[] = {-1, 1, 0, 1, -1, -1, 0, 1, 1, 1, 0, 1, 1, -1, 0, 1};
    static const GLfloat coords[] = {0, 0, 0, 1, 1, 0, 1, 1};
    static const GLubyte white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255};
    static const GLubyte indices[] = {0, 1, 2, 3, 2, 1};
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, corners);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, coords);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, white);
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glViewport(0, 0, kWidth, kHeight);

    constexpr int kWarmUp = 5, kFrames = 100;
    double start = 0;
    for (int frame = 0; frame < kWarmUp + kFrames; ++frame) {
        if (frame == kWarmUp) start = cpuSeconds();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (strip)
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        else
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, indices);
        glFinish();
    }
    std::printf("%.2f ms CPU per frame\n", (cpuSeconds() - start) * 1e3 / kFrames);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
