// Where the program finds its own files: the default palette and the play
// and record helpers. A file is looked for in the current directory first,
// then in the installed data folder (beside the program's own bin/ folder,
// then under the prefix it was configured for), then in the build tree, so
// an installed program, one installed under another prefix and one run
// straight from its build tree all find what they were built with.
#pragma once

#include <string>
#include <vector>

// The folders searched after the current directory, in order. The
// environment variable SONOLYX_DATA_DIR, when set, replaces them all with
// the one folder it names (none when it is empty).
std::vector<std::string> data_folders();

// `name` itself when the current directory has an entry of that name (a
// file, or something that opening it will refuse); else the path of the
// first data folder's regular file of that name; else `name` itself, so
// that opening it fails just as it would have.
std::string find_data_file(const char* name);

// The first folder holding an executable `play`: the installed helpers'
// folder, then the build tree's. "" when there is none.
std::string helper_folder();
