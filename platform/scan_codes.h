// The PC keyboard's scan codes (set 1) that the program names: the high
// byte of a BIOS key word, and what getch gives after the 0 of an extended
// key.
#pragma once

enum ScanCode {
    SCAN_ESC = 1,
    SCAN_BACKSPACE = 14,
    SCAN_TAB = 15,
    SCAN_ENTER = 28,
    SCAN_SPACE = 57,
    SCAN_F1 = 59,
    SCAN_F2 = 60,
    SCAN_F3 = 61,
    SCAN_F4 = 62,
    SCAN_F5 = 63,
    SCAN_F6 = 64,
    SCAN_F7 = 65,
    SCAN_F8 = 66,
    SCAN_F9 = 67,
    SCAN_F10 = 68,
    SCAN_HOME = 71,
    SCAN_UP = 72,
    SCAN_PGUP = 73,
    SCAN_LEFT = 75,
    SCAN_RIGHT = 77,
    SCAN_END = 79,
    SCAN_DOWN = 80,
    SCAN_PGDN = 81,
    SCAN_INS = 82,
    SCAN_DEL = 83,
    SCAN_F11 = 87,
    SCAN_F12 = 88,
    // The BIOS reports F11 and F12 with these codes in its extended words.
    SCAN_F11_EXTENDED = 133,
    SCAN_F12_EXTENDED = 134,
    // Every scan code fits in a byte of the key word.
    SCAN_CODE_LIMIT = 256
};
