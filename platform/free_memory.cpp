// Free memory: what the kernel estimates is available to a new program.
#include <cstdio>
#include <cstring>

#include "platform/dos.h"

unsigned long free_memory() {
    FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file) return 0;
    char line[256];
    unsigned long kilobytes = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, file))
        found = std::sscanf(line, "MemAvailable: %lu kB", &kilobytes) == 1;
    std::fclose(file);
    return found ? kilobytes * 1024 : 0;
}
