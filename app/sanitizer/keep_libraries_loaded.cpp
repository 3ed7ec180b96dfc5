// Built into the game only under the sanitizers: no library the game loads is unloaded before
// the process ends.
//
// SDL loads the OpenGL and EGL drivers it draws a window with and unloads them as it shuts
// down, before LeakSanitizer looks. What the drivers' own globals still held then shows as a
// leak at an address in no library, which no suppression can match, and a real leak of ours
// in such a run would be lost among them. Kept loaded, the drivers' blocks are reachable, as
// they are in every run, and the report holds only what nobody holds. The release build
// unloads as usual.
//
// This definition stands in for the C library's for every caller in the process (the
// executable comes first in the dynamic linker's search), SDL's and the drivers' own included.
extern "C" int dlclose(void* handle) {
    (void)handle;
    return 0;  // success: the library simply stays
}
