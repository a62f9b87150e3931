// The BIOS keyboard services and the console's getch and kbhit over the
// host key buffer.
#include "platform/dos.h"
#include "platform/host_input.h"

int bios_key_ready(int* word) {
    input_service();
    return host_peek_key(word) ? 1 : 0;
}

int bios_key_read() {
    int word;
    while (!host_pop_key(&word)) input_poll();
    return word;
}

int bios_shift_flags() {
    input_service();
    return host_input.shift_flags;
}

// The scan code an extended key leaves for the next getch; -1 for none.
static int pending_scan_code = -1;

int getch() {
    if (pending_scan_code >= 0) {
        int scan = pending_scan_code;
        pending_scan_code = -1;
        return scan;
    }
    int word = bios_key_read();
    int character = word & 0xff;
    if (character == 0) pending_scan_code = (word >> 8) & 0xff;
    return character;
}

int kbhit() {
    input_service();
    return pending_scan_code >= 0 || host_input.key_count > 0;
}
