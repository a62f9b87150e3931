// The program's entry, shared by sonolyx and the session runner.
#pragma once

int sonolyx_main();
