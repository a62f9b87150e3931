#include "app/program.h"

int sonolyx_main() { return 0; }
