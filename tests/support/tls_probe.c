/* A module with 32 bytes of thread-local storage, loaded with dlopen by the leak-check test so
 * that its TLS block is allocated on the heap the first time a thread touches it. */
#include <stdlib.h>

static __thread char probeBlock[24];
static __thread void* probeHeld;

char* kxTlsProbeTouch(void) {
    if (!probeHeld) probeHeld = malloc(64);
    return probeBlock;
}

void kxTlsProbeRelease(void) {
    free(probeHeld);
    probeHeld = 0;
}
