#include "app/program.h"

int main() { return sonolyx_main(); }
