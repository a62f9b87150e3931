// Ctrl+S and the Options menu's "Save screen": the screen as a PNG picture
// in the current folder.
#pragma once

// Writes the screen as it is now, in its palette, to sonolyx-NNNN.png (the
// next free number) and says where in the Messages window.
void save_screen();
