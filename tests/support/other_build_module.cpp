#include <cstdlib>

// A sound module left from another build of the program: it speaks another interface, and must
// never be called through this one.
extern "C" __attribute__((visibility("default"))) int deskclock_sound_interface() {
    return 1;
}

extern "C" __attribute__((visibility("default"))) void deskclock_create_sound_backend(void*) {
    std::abort();
}
