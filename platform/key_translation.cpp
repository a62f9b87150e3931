/*
 * Maps SDL key and text events to BIOS-style pairs of scan code and character. A press goes first
 * to translate_key_down, which either fills in a complete key or leaves its scan code in the
 * KeyTranslator. The text event that follows goes to translate_text, which joins that code to the
 * first character it keeps, so the two must be called in event order with the same translator. The
 * reverse lookup from a character to a US key stands apart and uses no shared state.
 */
#include "platform/key_translation.h"

#include <cstring>

#include "platform/scan_codes.h"

namespace {
struct ScanEntry {
    SDL_Scancode scancode;
    int scan_code;
};
}  // namespace

// Physical keys to PC set-1 make codes. Keys with an E0 prefix on a PC
// (the grey navigation block, keypad Enter, right Ctrl/Alt) give the code
// the BIOS reports for them.
static const ScanEntry SCAN_TABLE[] = {
    {SDL_SCANCODE_ESCAPE, SCAN_ESC},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, SCAN_BACKSPACE},
    {SDL_SCANCODE_TAB, SCAN_TAB},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, SCAN_ENTER},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_RCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_NONUSHASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_RALT, 56},
    {SDL_SCANCODE_SPACE, SCAN_SPACE},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, SCAN_F1},
    {SDL_SCANCODE_F2, SCAN_F2},
    {SDL_SCANCODE_F3, SCAN_F3},
    {SDL_SCANCODE_F4, SCAN_F4},
    {SDL_SCANCODE_F5, SCAN_F5},
    {SDL_SCANCODE_F6, SCAN_F6},
    {SDL_SCANCODE_F7, SCAN_F7},
    {SDL_SCANCODE_F8, SCAN_F8},
    {SDL_SCANCODE_F9, SCAN_F9},
    {SDL_SCANCODE_F10, SCAN_F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, SCAN_F11},
    {SDL_SCANCODE_F12, SCAN_F12},
    {SDL_SCANCODE_KP_ENTER, SCAN_ENTER},
    {SDL_SCANCODE_KP_DIVIDE, 53},
    {SDL_SCANCODE_HOME, SCAN_HOME},
    {SDL_SCANCODE_UP, SCAN_UP},
    {SDL_SCANCODE_PAGEUP, SCAN_PGUP},
    {SDL_SCANCODE_LEFT, SCAN_LEFT},
    {SDL_SCANCODE_RIGHT, SCAN_RIGHT},
    {SDL_SCANCODE_END, SCAN_END},
    {SDL_SCANCODE_DOWN, SCAN_DOWN},
    {SDL_SCANCODE_PAGEDOWN, SCAN_PGDN},
    {SDL_SCANCODE_INSERT, SCAN_INS},
    {SDL_SCANCODE_DELETE, SCAN_DEL},
};

// Several SDL keys may share one code: both Ctrl keys give 29, and slash and keypad divide both
// give 53. The result therefore can't be turned back into a single physical key.
int pc_scan_code(SDL_Scancode scancode) {
    for (const ScanEntry& entry : SCAN_TABLE)
        if (entry.scancode == scancode) return entry.scan_code;
    return 0;
}

// Keys that give character 0 and their scan code: the navigation block,
// and the keypad's digits when Num Lock is off.
static bool is_extended_key(SDL_Scancode scancode, unsigned modifiers) {
    switch (scancode) {
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE: return true;
    // With Num Lock off, keypad 7 gives character 0 with scan code 71, the same pair as Home. With
    // it on, the press is left for the text event, which brings '7' with that same 71.
    case SDL_SCANCODE_KP_7:
    case SDL_SCANCODE_KP_8:
    case SDL_SCANCODE_KP_9:
    case SDL_SCANCODE_KP_4:
    case SDL_SCANCODE_KP_6:
    case SDL_SCANCODE_KP_1:
    case SDL_SCANCODE_KP_2:
    case SDL_SCANCODE_KP_3:
    case SDL_SCANCODE_KP_0:
    case SDL_SCANCODE_KP_PERIOD: return (modifiers & KMOD_NUM) == 0;
    default: return false;
    }
}

bool translate_key_down(KeyTranslator* translator, SDL_Keycode sym, SDL_Scancode scancode,
                        unsigned modifiers, PcKey* key) {
    int scan = pc_scan_code(scancode);
    // Set on every press, even one with no PC code, so a code left by an earlier key can't attach
    // itself to this key's text.
    translator->pending_scan_code = scan;
    bool ctrl = (modifiers & KMOD_CTRL) != 0;
    // Ctrl with Alt is AltGr on many layouts: it types a character.
    bool plain_ctrl = ctrl && (modifiers & (KMOD_ALT | KMOD_MODE)) == 0;
    // -1 means no key by itself; 0 can't serve for that, since it is the character of an extended
    // key.
    int character = -1;
    if (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER)
        character = ctrl ? 10 : 13;
    else if (scancode == SDL_SCANCODE_ESCAPE)
        character = 27;
    else if (scancode == SDL_SCANCODE_BACKSPACE)
        character = ctrl ? 127 : 8;
    else if (scancode == SDL_SCANCODE_TAB)
        character = (modifiers & KMOD_SHIFT) ? 0 : 9;
    else if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
        character = 0;
    else if (scancode == SDL_SCANCODE_F11 || scancode == SDL_SCANCODE_F12) {
        // Replaces the 87 or 88 found in the table with the extended code, 133 or 134.
        scan = scancode == SDL_SCANCODE_F11 ? SCAN_F11_EXTENDED : SCAN_F12_EXTENDED;
        character = 0;
    } else if (is_extended_key(scancode, modifiers))
        character = 0;
    else if (plain_ctrl && sym >= SDLK_a && sym <= SDLK_z)
        character = sym - SDLK_a + 1;
    // *key is left untouched here, and the pending scan code stays for translate_text.
    if (character < 0) return false;
    // The key is complete, so text that may still follow must not reuse its scan code.
    translator->pending_scan_code = 0;
    key->scan_code = scan;
    key->character = character;
    return true;
}

// Decodes one UTF-8 sequence at *p, advancing it; -1 for a malformed one.
static long decode_utf8(const unsigned char** p) {
    const unsigned char* s = *p;
    int length = s[0] < 0x80         ? 1
                 : (s[0] >> 5) == 6  ? 2
                 : (s[0] >> 4) == 14 ? 3
                 : (s[0] >> 3) == 30 ? 4
                                     : 0;
    // A stray continuation byte or an invalid lead byte: step over just that one, so the caller's
    // loop moves on.
    if (length == 0) {
        *p = s + 1;
        return -1;
    }
    // The mask keeps the lead byte's payload: 0x1f for two bytes, 0x0f for three, 0x07 for four.
    // For C3 A9, C3 gives 3, then (3 << 6) | 0x29 = 233.
    long code = length == 1 ? s[0] : s[0] & (0x7f >> length);
    for (int i = 1; i < length; i++) {
        // The terminating zero fails this test too, so a sequence cut short never reads past the
        // end of the string.
        if ((s[i] & 0xc0) != 0x80) {
            *p = s + i;
            // Decoding resumes at the offending byte, which may begin a good character: C3 41
            // gives -1, then 'A'.
            return -1;
        }
        code = (code << 6) | (s[i] & 0x3f);
    }
    *p = s + length;
    return code;
}

int translate_text(KeyTranslator* translator, const char* utf8, PcKey* keys, int max_keys) {
    int count = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    // Text beyond max_keys is discarded, not kept for a later call.
    while (*p && count < max_keys) {
        long code = decode_utf8(&p);
        // The -1 of a malformed sequence is below 32 and is dropped here as well. A dropped
        // character doesn't use up the pending scan code; the next one kept gets it.
        if (code < 32 || code == 127 || code > 255) continue;
        keys[count].scan_code = translator->pending_scan_code;
        keys[count].character = static_cast<int>(code);
        count++;
        // Text of several characters from one key press (an input method):
        // only the first came from that key.
        translator->pending_scan_code = 0;
    }
    // Cleared even when nothing was kept, so the code can't reach a later text event.
    translator->pending_scan_code = 0;
    return count;
}

int us_scan_code_for_character(int c) {
    static const char* const ROWS[] = {
        // Unshifted and shifted characters of scan codes 2 to 13, 16 to 27,
        // 30 to 41, 43 to 53.
        "1234567890-=", "!@#$%^&*()_+",  "qwertyuiop[]", "QWERTYUIOP{}",
        "asdfghjkl;'`", "ASDFGHJKL:\"~", "\\zxcvbnm,./", "|ZXCVBNM<>?",
    };
    // Indexed by row / 2, since each unshifted row is followed by its shifted one. '?' is at
    // position 10 of row 7, giving 43 + 10 = 53.
    static const int FIRST_SCAN[] = {2, 16, 30, 43};
    if (c == ' ') return SCAN_SPACE;
    // Zero has to be stopped here: strchr would find it at the string's terminator and yield a
    // false scan code.
    if (c <= 0 || c > 126) return 0;
    for (int row = 0; row < 8; row++) {
        const char* found = std::strchr(ROWS[row], c);
        if (found) return FIRST_SCAN[row / 2] + static_cast<int>(found - ROWS[row]);
    }
    return 0;
}
