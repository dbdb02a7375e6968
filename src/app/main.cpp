// Program entry. Start-up, the window and the main loop arrive with the application
// shell; until then the program says so and exits cleanly.
#include <SDL.h>

#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    SDL_Log("%s", "Vantorix Engine: the application shell is not built yet; nothing to run.");
    return 0;
}
