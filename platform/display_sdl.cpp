// The SDL window: shows the framebuffer scaled by a whole factor and turns
// the window system's events into host input.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/held_drawing.h"
#include "platform/host_input.h"
#include "platform/key_translation.h"

namespace {
struct Display {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    Uint32 last_present_ms;
    bool must_present;  // the window's contents were lost (exposed, resized)
    KeyTranslator keys;
    // A poll ends with a button change, so that a quick click is seen as a
    // press and then a release: the event after the change waits here, and
    // the ones after it stay in the window system's queue.
    SDL_Event held;
    bool holding;
    // A trackpad scrolls in fractions of a notch; they add up to whole ones.
    float wheel_fraction;
};
}  // namespace

static Display display;
static int headless_mode = -1;  // -1: not decided yet, taken from the environment

enum { PRESENT_INTERVAL_MS = 16 };

void display_set_headless(bool headless) { headless_mode = headless ? 1 : 0; }

bool display_is_headless() {
    if (headless_mode < 0) {
        const char* value = std::getenv("SONOLYX_HEADLESS");
        headless_mode = value && std::strcmp(value, "1") == 0 ? 1 : 0;
    }
    return headless_mode == 1;
}

// 2 when the desktop has room for the doubled screen and a window frame.
static int choose_scale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    const int FRAME_WIDTH = 16, FRAME_HEIGHT = 64;
    bool room =
        usable.w >= 2 * SCREEN_WIDTH + FRAME_WIDTH && usable.h >= 2 * SCREEN_HEIGHT + FRAME_HEIGHT;
    return room ? 2 : 1;
}

// The offscreen driver is what SDL falls back to without a display; it is
// a real window only when asked for by name.
static bool video_driver_usable() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    if (std::strcmp(driver, "offscreen") != 0) return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && std::strcmp(asked, "offscreen") == 0;
}

static bool is_set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && value[0];
}

// One line on the standard error saying why there is no window, before the
// graphics error that follows it on the standard output.
static void report_no_display(const char* sdl_error) {
    if (!is_set("DISPLAY") && !is_set("WAYLAND_DISPLAY")) {
        std::fprintf(stderr,
                     "sonolyx: no X or Wayland display found (DISPLAY and "
                     "WAYLAND_DISPLAY are not set); to run a session without a "
                     "window, feed sonolyx-script a script (sonolyx-script --help)\n");
    } else {
        const char* variable = is_set("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY";
        std::fprintf(stderr, "sonolyx: cannot open a window on the display %s=%s: %s\n", variable,
                     std::getenv(variable),
                     sdl_error && sdl_error[0] ? sdl_error : "no usable video driver");
    }
    std::fflush(stderr);
}

static bool create_window() {
    int scale = choose_scale();
    display.window =
        SDL_CreateWindow("Sonolyx", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, SDL_WINDOW_RESIZABLE);
    if (!display.window) return false;
    display.renderer = SDL_CreateRenderer(display.window, -1, SDL_RENDERER_SOFTWARE);
    if (!display.renderer) return false;
    if (SDL_RenderSetLogicalSize(display.renderer, SCREEN_WIDTH, SCREEN_HEIGHT) != 0 ||
        SDL_RenderSetIntegerScale(display.renderer, SDL_TRUE) != 0)
        return false;
    display.texture = SDL_CreateTexture(display.renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH, SCREEN_HEIGHT);
    return display.texture != nullptr;
}

bool display_open() {
    if (display_is_headless() || display.window) return true;
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // The software renderer draws straight into the X window; without this
    // SDL would put an OpenGL texture behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        report_no_display(SDL_GetError());
        return false;
    }
    if (!video_driver_usable() || !create_window()) {
        report_no_display(video_driver_usable() ? SDL_GetError() : nullptr);
        display_close();
        return false;
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    display.last_present_ms = 0;
    display.must_present = true;
    display.holding = false;
    display.wheel_fraction = 0;
    display.keys.pending_scan_code = 0;
    display_present_if_due();
    return true;
}

void display_close() {
    if (display_is_headless()) return;
    if (display.texture) SDL_DestroyTexture(display.texture);
    if (display.renderer) SDL_DestroyRenderer(display.renderer);
    if (display.window) SDL_DestroyWindow(display.window);
    display.texture = nullptr;
    display.renderer = nullptr;
    display.window = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL's own helpers (its D-Bus connection) go only with SDL_Quit.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// Palette components are 6-bit, as the VGA DAC takes them.
static void palette_to_argb(Uint32 lut[PALETTE_SIZE]) {
    for (int i = 0; i < PALETTE_SIZE; i++) {
        Uint32 r = framebuffer.palette[i][0] & 63, g = framebuffer.palette[i][1] & 63,
               b = framebuffer.palette[i][2] & 63;
        lut[i] = 0xff000000u | (r * 255 / 63) << 16 | (g * 255 / 63) << 8 | (b * 255 / 63);
    }
}

static void present() {
    Uint32 lut[PALETTE_SIZE];
    palette_to_argb(lut);
    void* pixels;
    int pitch;
    if (SDL_LockTexture(display.texture, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<char*>(pixels) + y * pitch);
        const unsigned char* source = framebuffer.pixels[y];
        for (int x = 0; x < SCREEN_WIDTH; x++) row[x] = lut[source[x]];
    }
    SDL_UnlockTexture(display.texture);
    SDL_SetRenderDrawColor(display.renderer, 0, 0, 0, 255);
    SDL_RenderClear(display.renderer);
    SDL_RenderCopy(display.renderer, display.texture, nullptr, nullptr);
    SDL_RenderPresent(display.renderer);
}

void display_present_if_due() {
    if (!display.window) return;
    if (!framebuffer.changed && !display.must_present) return;
    Uint32 now = SDL_GetTicks();
    if (now - display.last_present_ms < PRESENT_INTERVAL_MS) return;
    display.last_present_ms = now;
    settle_held_drawing();
    framebuffer.changed = false;
    display.must_present = false;
    present();
}

bool display_write_png(FILE* stream) {
    settle_held_drawing();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        framebuffer.pixels, SCREEN_WIDTH, SCREEN_HEIGHT, 8, SCREEN_WIDTH, SDL_PIXELFORMAT_INDEX8);
    if (!surface) return false;
    SDL_Color colours[PALETTE_SIZE];
    for (int i = 0; i < PALETTE_SIZE; i++) {
        colours[i].r = static_cast<Uint8>((framebuffer.palette[i][0] & 63) * 255 / 63);
        colours[i].g = static_cast<Uint8>((framebuffer.palette[i][1] & 63) * 255 / 63);
        colours[i].b = static_cast<Uint8>((framebuffer.palette[i][2] & 63) * 255 / 63);
        colours[i].a = 255;
    }
    // The stream is the caller's: SDL neither closes it nor keeps it.
    SDL_RWops* out = SDL_RWFromFP(stream, SDL_FALSE);
    bool saved = out &&
                 SDL_SetPaletteColors(surface->format->palette, colours, 0, PALETTE_SIZE) == 0 &&
                 IMG_SavePNG_RW(surface, out, 0) == 0;
    if (out) SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return saved && std::fflush(stream) == 0 && !std::ferror(stream);
}

bool display_save_png(const char* path) {
    FILE* stream = std::fopen(path, "wb");
    if (!stream) return false;
    bool saved = display_write_png(stream);
    return std::fclose(stream) == 0 && saved;
}

// ---- Events ----

static int clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

static void set_pointer(int x, int y) {
    // With a logical size, positions come in screen pixels but are not
    // clamped to the screen in the letterbox bars.
    host_input.pointer_x = clamp(x, 0, SCREEN_WIDTH - 1);
    host_input.pointer_y = clamp(y, 0, SCREEN_HEIGHT - 1);
}

static int button_bit(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

static void update_shift_flags() {
    SDL_Keymod mod = SDL_GetModState();
    int flags = 0;
    if (mod & KMOD_RSHIFT) flags |= SHIFT_RIGHT;
    if (mod & KMOD_LSHIFT) flags |= SHIFT_LEFT;
    if (mod & KMOD_CTRL) flags |= SHIFT_CTRL;
    if (mod & KMOD_ALT) flags |= SHIFT_ALT;
    if (mod & KMOD_SCROLL) flags |= SHIFT_SCROLL_LOCK;
    if (mod & KMOD_NUM) flags |= SHIFT_NUM_LOCK;
    if (mod & KMOD_CAPS) flags |= SHIFT_CAPS_LOCK;
    host_input.shift_flags = flags;
}

[[noreturn]] static void quit_program() {
    display_close();
    SDL_Quit();
    std::fflush(stdout);
    std::exit(0);
}

// Applies one event; false when it must wait for the next pump: whatever
// follows a button change, so that the change is seen where it happened.
static bool apply_event(const SDL_Event& e, bool* button_changed) {
    if (*button_changed) return false;
    switch (e.type) {
    case SDL_QUIT: quit_program();
    case SDL_MOUSEMOTION: set_pointer(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int bit = button_bit(e.button.button);
        if (!bit) break;
        *button_changed = true;
        set_pointer(e.button.x, e.button.y);
        if (e.type == SDL_MOUSEBUTTONDOWN)
            host_input.buttons |= bit;
        else
            host_input.buttons &= ~bit;
        break;
    }
    case SDL_MOUSEWHEEL: {
        float amount = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
        host_input.wheel += wheel_notches(&display.wheel_fraction, amount);
        break;
    }
    case SDL_DROPFILE:
        if (e.drop.file) {
            host_drop_file(e.drop.file);
            SDL_free(e.drop.file);
        }
        break;
    case SDL_KEYDOWN: {
        PcKey key;
        if (translate_key_down(&display.keys, e.key.keysym.sym, e.key.keysym.scancode,
                               e.key.keysym.mod, &key))
            host_push_key(key.scan_code, key.character);
        break;
    }
    case SDL_KEYUP:
        // Text typed later without a key press (an input method) has no key.
        display.keys.pending_scan_code = 0;
        break;
    case SDL_TEXTINPUT: {
        PcKey keys[SDL_TEXTINPUTEVENT_TEXT_SIZE];
        int count = translate_text(&display.keys, e.text.text, keys, SDL_TEXTINPUTEVENT_TEXT_SIZE);
        for (int i = 0; i < count; i++) host_push_key(keys[i].scan_code, keys[i].character);
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            display.must_present = true;
        break;
    default: break;
    }
    return true;
}

// Takes the window system's events until one has to wait for the next
// pump. The first may be waited for up to wait_ms (each look at the window
// system costs microseconds, so an idle poll makes only this one).
static bool take_events(int wait_ms, bool* button_changed) {
    SDL_Event e;
    bool got = wait_ms > 0 ? SDL_WaitEventTimeout(&e, wait_ms) != 0 : SDL_PollEvent(&e) != 0;
    bool any = got;
    while (got) {
        if (!apply_event(e, button_changed)) {
            display.held = e;
            display.holding = true;
            break;
        }
        got = SDL_PollEvent(&e) != 0;
    }
    return any;
}

// A wait never keeps a changed screen from being shown when it falls due.
static int wait_until_present_due(int wait_ms) {
    if (!framebuffer.changed && !display.must_present) return wait_ms;
    Uint32 since = SDL_GetTicks() - display.last_present_ms;
    int until_due =
        since >= PRESENT_INTERVAL_MS ? 1 : static_cast<int>(PRESENT_INTERVAL_MS - since);
    return until_due < wait_ms ? until_due : wait_ms;
}

bool display_pump_events(int wait_ms) {
    if (!display.window) {
        if (wait_ms > 0) SDL_Delay(static_cast<Uint32>(wait_ms));
        return false;
    }
    bool button_changed = false, any = false;
    if (display.holding) {
        // The event held back by the last pump comes first; nothing waits.
        display.holding = false;
        apply_event(display.held, &button_changed);
        wait_ms = 0;
        any = true;
    }
    if (wait_ms > 0) wait_ms = wait_until_present_due(wait_ms);
    if (take_events(wait_ms, &button_changed)) any = true;
    update_shift_flags();
    return any;
}

void display_warp_pointer(int x, int y) {
    if (!display.window) return;
    int window_x, window_y;
    SDL_RenderLogicalToWindow(display.renderer, static_cast<float>(x), static_cast<float>(y),
                              &window_x, &window_y);
    SDL_WarpMouseInWindow(display.window, window_x, window_y);
}
