// DOS-like services on Linux: mouse driver, BIOS keyboard, console keys,
// PC speaker, directory search, running programs and free memory.
#pragma once

// ---- Mouse driver ----
// 0 when there is no driver: keyboard mode (SONOLYX_NO_MOUSE=1 or the
// session runner's --no-mouse); otherwise the number of buttons.
int mouse_reset();
// The session runner's --no-mouse: mouse_reset reports no driver.
void mouse_set_no_driver(bool no_driver);
void mouse_set_x_range(int min_x, int max_x);
void mouse_set_y_range(int min_y, int max_y);
// Mickeys per 8 pixels; accepted, the host pointer maps straight to pixels.
void mouse_set_ratio(int horizontal, int vertical);
// Buttons (1 left, 2 right, 4 middle) and position within the set ranges.
void mouse_read(int* buttons, int* x, int* y);
// Also moves the system pointer in the real window.
void mouse_set_position(int x, int y);
// The wheel's notches since the last call, as a wheel mouse driver counts
// them: positive rolled away from the user (up), negative towards.
int mouse_read_wheel();

// ---- BIOS keyboard ----
// Function 1: nonzero when a key waits; *word = (scan code << 8) | character.
int bios_key_ready(int* word);
// Function 0: waits for a key and removes it from the buffer.
int bios_key_read();
// Function 2: the shift flags (host_input.h SHIFT_... bits).
int bios_shift_flags();

// ---- Console keys ----
// getch gives the character; for an extended key 0 and then the scan code.
int getch();
int kbhit();

// ---- PC speaker ----
void sound(unsigned frequency);
void nosound();
void delay(unsigned milliseconds);

// ---- Directory search ----
enum {
    FA_NORMAL = 0x00,
    FA_RDONLY = 0x01,
    FA_HIDDEN = 0x02,
    FA_SYSTEM = 0x04,
    FA_LABEL = 0x08,
    FA_DIREC = 0x10,
    FA_ARCH = 0x20
};
enum { MAXPATH = 260, MAXDRIVE = 3, MAXDIR = 256, MAXFILE = 256, MAXEXT = 256 };
enum { FNS_WILDCARDS = 1, FNS_EXTENSION = 2, FNS_FILENAME = 4, FNS_DIRECTORY = 8, FNS_DRIVE = 16 };

struct ffblk {
    char ff_name[256];
    int ff_attrib;
    long ff_fsize;
    // The search in progress: the matching names, sorted, and where we are.
    void* ff_search;
};

// 0 and the first entry in *found, or -1 when nothing matches. The mask is a
// directory part and a name with * and ?, matched without regard to case;
// names come in name order, dot files left out, directories only when the
// attribute asks for FA_DIREC.
int findfirst(const char* mask, ffblk* found, int attributes);
// 0 and the next entry, or -1 at the end (the search is then released).
int findnext(ffblk* found);
// Releases a search left before its end.
void findclose(ffblk* found);
// Splits a path into drive (always empty here), directory, name and
// extension; any of the outputs may be null. Returns FNS_... flags.
int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext);

// ---- Running programs ----
// Starts path with argv (argv[0] its name, null-terminated), never through a
// shell, in its own process group with default signal handling, and waits.
// Esc in the window interrupts it. Returns its exit status, or -1 when it
// could not be started or was ended by a signal; a program that Esc's
// interrupt ended has stopped as asked, and gives 0.
// The program never outlives us: it gets SIGTERM when we end, however we
// end.
int run_program(const char* path, const char* const argv[]);
// After run_program: the last line the program wrote on its standard error
// (which is also passed on to ours), or why it could not be started or
// what ended it; empty when there is nothing to say.
const char* last_program_error();

// ---- Memory ----
// Bytes of memory available to the program (MemAvailable).
unsigned long free_memory();
