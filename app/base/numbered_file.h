// Files the program writes of its own accord (screen pictures, numbers for
// a spreadsheet) go into the current folder under numbered names, the next
// free number each time; a file already there is never touched.
#pragma once

#include <cstdio>
#include <string>

// Creates STEM-0001.EXTENSION, or the first of -0002, -0003, ... that is
// free, and opens it for writing; *name gets the name. None when no name
// could be created, after a line in the Messages window saying why.
FILE* create_numbered_file(const char* stem, const char* extension, std::string* name);

// Closes a file made by create_numbered_file after `written` (false when a
// write already failed). A failed write or close removes the file and says
// so in the Messages window; true when the file is complete on disk.
bool finish_numbered_file(FILE* file, const std::string& name, bool written);
