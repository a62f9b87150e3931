// The folder the program started in. A file named by a path too long for
// the File name field is opened by moving into its folder (as a user would
// before typing its name); the other files the user names, the filter file,
// the filter's output and the palette, are still found where they were.
#pragma once

#include <string>

// Notes the current folder as the one the program started in, unless a
// folder is noted already. Called just before the program first moves.
void note_start_folder();

// Forgets the noted folder, as at start-up.
void forget_start_folder();

// Where a file named in a field other than File name lies: a relative name
// is taken in the folder the program started in; an absolute name, or any
// name while the program has not moved, as it is.
std::string start_folder_path(const char* name);

// A file the program ships a copy of (the palette, the default filter
// file): start_folder_path, else, for a name with no folder in it that
// names nothing there, the first data folder's regular file of that name;
// else start_folder_path, so that opening it fails as it would have.
std::string bundled_file_path(const char* name);
