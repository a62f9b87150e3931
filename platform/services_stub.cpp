// Temporary stand-ins so the tree links while the real services are written.
#include "platform/display.h"
#include "platform/dos.h"
#include "platform/host_input.h"
#include "platform/script.h"

// Answers the calls of the display, input, sound, file and script services with fixed results, as
// a machine would where no key is pressed and no file matches. The headless flag is the one value
// a call here changes.
HostInput host_input;
// Headless holds until display_set_headless(false) is called.
static bool headless_mode = true;
void display_set_headless(bool headless) { headless_mode = headless; }
bool display_is_headless() { return headless_mode; }
bool display_open() { return true; }
void display_close() {}
void display_present_if_due() {}
bool display_save_png(const char*) { return false; }
void display_pump_events(int) {}
void display_warp_pointer(int, int) {}
void host_push_key(int, int) {}
// False leaves the caller's int unwritten, here and in host_pop_key.
bool host_peek_key(int*) { return false; }
bool host_pop_key(int*) { return false; }
void input_poll() {}
void input_service() {}
void transcript_append(const char*) {}
void set_transcript_sink(void (*)(const char*)) {}
int mouse_reset() { return 3; }
void mouse_set_x_range(int, int) {}
void mouse_set_y_range(int, int) {}
void mouse_set_ratio(int, int) {}
// Fills all three outputs, so callers read zeros even after mouse_set_position.
void mouse_read(int* b, int* x, int* y) { *b = 0; *x = 0; *y = 0; }
void mouse_set_position(int, int) {}
int bios_key_ready(int*) { return 0; }
int bios_key_read() { return 0; }
int bios_shift_flags() { return 0; }
// 27 is ASCII Esc, returned without waiting, although kbhit reports no key.
int getch() { return 27; }
int kbhit() { return 0; }
void sound(unsigned) {}
void nosound() {}
void delay(unsigned) {}
// Nonzero means no match, so the ffblk stays unfilled.
int findfirst(const char*, ffblk*, int) { return -1; }
int findnext(ffblk*) { return -1; }
void findclose(ffblk*) {}
int fnsplit(const char*, char*, char*, char*, char*) { return 0; }
int run_program(const char*, const char* const[]) { return -1; }
unsigned long free_memory() { return 0; }
bool script_load(const std::string&, std::string*) { return false; }
bool script_active() { return false; }
void script_step() {}
