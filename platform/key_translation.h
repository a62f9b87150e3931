// Turns the window system's key events into the keys a PC keyboard gives:
// a BIOS scan code (set 1) and a character. Pure tables, no window needed.
#pragma once
#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

struct PcKey {
    int scan_code;
    int character;  // 0 for an extended key (arrows, F1..F10, Home...)
};

// What a key press leaves for the text that follows it: printable
// characters come in a separate text event and take the scan code of the
// physical key pressed just before.
struct KeyTranslator {
    int pending_scan_code;
};

// The set-1 scan code of a physical key, 0 when the PC keyboard has none.
int pc_scan_code(SDL_Scancode scancode);

// A key press. True with *key when the press is a key by itself (Enter, Esc,
// Backspace, Tab, Ctrl+letter, navigation and function keys); false when
// it is a printable key whose character comes as text (its scan code is
// kept for that text) or a key the PC keyboard does not report.
bool translate_key_down(KeyTranslator* translator, SDL_Keycode sym, SDL_Scancode scancode,
                        unsigned modifiers, PcKey* key);

// A text event (UTF-8): one key per character of code 32..255 (Latin-1),
// others dropped, at most max_keys. Returns the number of keys written.
int translate_text(KeyTranslator* translator, const char* utf8, PcKey* keys, int max_keys);

// The scan code of the key that types character c on a US keyboard (with
// or without Shift), 0 when none does.
int us_scan_code_for_character(int c);
