/* The browser build's <execinfo.h>: there is no native call stack to walk in WebAssembly, so
   a backtrace finds no frames (and the log's call stack is empty). */
#pragma once
#include <stdlib.h>
static inline int backtrace(void** frames, int size) {
    (void)frames;
    (void)size;
    return 0;
}
static inline char** backtrace_symbols(void* const* frames, int size) {
    (void)frames;
    (void)size;
    return (char**)malloc(sizeof(char*));
}
