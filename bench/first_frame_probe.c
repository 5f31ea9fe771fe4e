/* Preloaded into the game by bench/first_frame.sh: when the game first swaps its window it
 * prints how long after KX_LAUNCH_US (microseconds since the epoch, taken by the script just
 * before it started the game) that was, and ends the process at once, so neither the frames
 * after it nor the game's teardown count. Without KX_LAUNCH_US it prints the time since the
 * epoch instead. The swap goes on to SDL's own function when the process is not ended. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFunction)(void*);

void SDL_GL_SwapWindow(void* window) {
    static int swapped = 0;
    if (!swapped) {
        swapped = 1;
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        const double us = (double)now.tv_sec * 1e6 + (double)now.tv_nsec / 1e3;
        const char* launch = getenv("KX_LAUNCH_US");
        if (launch)
            fprintf(stderr, "first frame %.1f ms\n", (us - atof(launch)) / 1e3);
        else
            fprintf(stderr, "first frame at %.0f us\n", us);
        fflush(stderr);
        if (getenv("KX_LAUNCH_US")) _exit(0);
    }
    SwapFunction next = (SwapFunction)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (next) next(window);
}
