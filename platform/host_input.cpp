#include "platform/host_input.h"

#include <time.h>

#include <deque>

#include "platform/display.h"
#include "platform/expect.h"
#include "platform/framebuffer.h"
#include "platform/scan_codes.h"
#include "platform/script.h"

HostInput host_input = {SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2, 0, 0, 0, {}, 0, 0};

int wheel_notches(float* fraction, float amount) {
    *fraction += amount;
    // A little slack, so that the sum of tenths rounded in float still
    // makes its notch.
    float slack = *fraction < 0 ? -0.001f : 0.001f;
    int notches = static_cast<int>(*fraction + slack);
    *fraction -= static_cast<float>(notches);
    return notches;
}

static std::deque<std::string> dropped_files;

void host_drop_file(const char* path) { dropped_files.push_back(path); }

bool host_take_dropped_file(std::string* path) {
    if (dropped_files.empty()) return false;
    *path = dropped_files.front();
    dropped_files.pop_front();
    return true;
}

void host_push_key(int scan_code, int character) {
    // A key word holds a byte of each.
    expect(scan_code >= 0 && scan_code < SCAN_CODE_LIMIT);
    expect(character >= 0 && character <= 0xff);
    if (host_input.key_count >= KEY_BUFFER_SIZE) return;
    int tail = (host_input.key_head + host_input.key_count) % KEY_BUFFER_SIZE;
    host_input.keys[tail] =
        static_cast<unsigned short>(((scan_code & 0xff) << 8) | (character & 0xff));
    host_input.key_count++;
}

bool host_peek_key(int* word) {
    if (host_input.key_count == 0) return false;
    *word = host_input.keys[host_input.key_head];
    return true;
}

bool host_pop_key(int* word) {
    if (!host_peek_key(word)) return false;
    host_input.key_head = (host_input.key_head + 1) % KEY_BUFFER_SIZE;
    host_input.key_count--;
    return true;
}

bool host_take_key(int character) {
    for (int i = 0; i < host_input.key_count; i++) {
        int at = (host_input.key_head + i) % KEY_BUFFER_SIZE;
        if ((host_input.keys[at] & 0xff) != character) continue;
        for (int j = i; j + 1 < host_input.key_count; j++)
            host_input.keys[(host_input.key_head + j) % KEY_BUFFER_SIZE] =
                host_input.keys[(host_input.key_head + j + 1) % KEY_BUFFER_SIZE];
        host_input.key_count--;
        return true;
    }
    return false;
}

// How long a poll sleeps waiting for the first event: a few milliseconds,
// and longer once nothing has happened for a while. An event ends the wait
// at once, so the longer sleep costs no response time; it only saves the
// cost of looking at the window system (tens of microseconds) hundreds of
// times a second.
enum { POLL_WAIT_MS = 5, IDLE_WAIT_MS = 25, POLLS_BEFORE_IDLE = 40 };

void input_poll() {
    static int quiet_polls = 0;
    if (script_active()) {
        script_step();
        return;
    }
    // Show what was drawn since the last poll before waiting for input.
    display_present_if_due();
    bool idle = quiet_polls >= POLLS_BEFORE_IDLE;
    if (display_pump_events(idle ? IDLE_WAIT_MS : POLL_WAIT_MS))
        quiet_polls = 0;
    else if (!idle)
        quiet_polls++;
}

// The hot-path service looks at the clock only every SERVICE_STRIDE calls
// and pumps the window system at most every SERVICE_INTERVAL_NS. A paint
// that asks once per drawn column still gets the screen shown as it grows.
enum { SERVICE_STRIDE = 16 };
static const long long SERVICE_INTERVAL_NS = 4000000;

static long long monotonic_ns() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void input_service() {
    static unsigned calls = 0;
    static long long last_service_ns = 0;
    if (++calls % SERVICE_STRIDE != 0) return;
    // A session script advances only at polls; headless there is nothing
    // to pump or show.
    if (script_active() || display_is_headless()) return;
    long long now = monotonic_ns();
    if (now - last_service_ns < SERVICE_INTERVAL_NS) return;
    last_service_ns = now;
    display_pump_events(0);
    display_present_if_due();
}

static void (*transcript_sink)(const char* text) = nullptr;

void transcript_append(const char* text) {
    if (transcript_sink && text) transcript_sink(text);
}

void set_transcript_sink(void (*sink)(const char* text)) { transcript_sink = sink; }
