// The program's entry, shared by sonolyx and the session runner.
#pragma once

#include <string>

extern const char* const SONOLYX_VERSION;

// The name under which a file given on the command line goes into the File
// name field: an absolute name under the current directory (as a desktop
// passes it) becomes the same file's shorter relative name.
std::string file_field_name(const char* name);

// True when `name` fits the File name field; otherwise false, with the
// reason in *why.
bool file_name_fits(const char* name, std::string* why);

// For a `field_name` too long for the field whose last component fits
// (a desktop passes deep absolute paths): makes the file's folder the
// current one, as a user would before typing the name, and returns the
// last component. The files named in the other fields are still found in
// the folder the program started in (app/base/start_folder.h). Any other
// name, or a folder that can't be entered, is returned as it is.
std::string enter_folder_of(const std::string& field_name);

// Runs the program until Quit. A `file_to_read` is put into File name and
// read at start-up, as if the user had typed it and pressed Read; one that
// does not fit the field is refused with a line in the Messages window.
int sonolyx_main(const char* file_to_read = nullptr);
