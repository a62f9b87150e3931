// Window-system keys to PC keys, and the console's two-byte extended keys.
#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/expect.h"
#include "platform/host_input.h"
#include "platform/key_translation.h"

// Stands outside the unnamed namespace because std::vector's comparison finds it by
// argument-dependent lookup, which searches the namespace of PcKey itself.
static bool operator==(const PcKey& a, const PcKey& b) {
    return a.scan_code == b.scan_code && a.character == b.character;
}

namespace {

struct KeyDownCase {
    const char* name;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    unsigned modifiers;
    // When false, the test stops after the return value, so the zeros in the last two columns of
    // such rows are never compared.
    bool is_key;  // false: a printable key whose character comes as text
    int scan_code, character;
};

// A Ctrl letter gives its place in the alphabet, so R is 18 and Z is 26, with or without Shift.
// AltGr arrives as left Ctrl plus right Alt and must not be taken for Ctrl, or Q would become 17
// instead of typing text. Cursor and function keys have character 0, and keypad 8 shares scan code
// 72 with Up until Num Lock makes it a digit.
const KeyDownCase KEY_DOWN_CASES[] = {
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, true, 28, 13},
    {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, true, 28, 13},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, true, 14, 8},
    {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, true, 1, 27},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, true, 15, 9},
    {"Ctrl+R", SDLK_r, SDL_SCANCODE_R, KMOD_LCTRL, true, 19, 18},
    {"Ctrl+A", SDLK_a, SDL_SCANCODE_A, KMOD_RCTRL, true, 30, 1},
    {"Ctrl+Z with Shift", SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LSHIFT, true, 44, 26},
    {"AltGr letter types text", SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT, false, 0, 0},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, 0, true, 71, 0},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, 0, true, 72, 0},
    {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, true, 73, 0},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, true, 75, 0},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, true, 77, 0},
    {"End", SDLK_END, SDL_SCANCODE_END, 0, true, 79, 0},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0, true, 80, 0},
    {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, true, 81, 0},
    {"Ins", SDLK_INSERT, SDL_SCANCODE_INSERT, 0, true, 82, 0},
    {"Del", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, true, 83, 0},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, 0, true, 59, 0},
    {"F10", SDLK_F10, SDL_SCANCODE_F10, 0, true, 68, 0},
    {"keypad 8 without Num Lock", SDLK_KP_8, SDL_SCANCODE_KP_8, 0, true, 72, 0},
    {"keypad 8 with Num Lock types text", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, false, 0, 0},
    {"letter types text", SDLK_r, SDL_SCANCODE_R, 0, false, 0, 0},
    {"space types text", SDLK_SPACE, SDL_SCANCODE_SPACE, 0, false, 0, 0},
    {"Shift alone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, false, 0, 0},
};

TEST(KeyTranslation, KeyPresses) {
    for (const KeyDownCase& c : KEY_DOWN_CASES) {
        KeyTranslator translator = {0};
        // No row expects -1, so a press that is reported as a key but leaves either field unfilled
        // fails the comparison.
        PcKey key = {-1, -1};
        EXPECT_EQ(c.is_key, translate_key_down(&translator, c.sym, c.scancode, c.modifiers, &key))
            << c.name;
        if (!c.is_key) continue;
        EXPECT_EQ(c.scan_code, key.scan_code) << c.name;
        EXPECT_EQ(c.character, key.character) << c.name;
    }
}

// The character of a text event takes the scan code of the key pressed
// just before it.
struct TextCase {
    const char* name;
    SDL_Scancode pressed;
    const char* utf8;
    std::vector<PcKey> keys;
};

TEST(KeyTranslation, TextTakesThePressedKeysScanCode) {
    const TextCase cases[] = {
        {"letter", SDL_SCANCODE_R, "r", {{19, 'r'}}},
        {"shifted digit", SDL_SCANCODE_1, "!", {{2, '!'}}},
        {"space", SDL_SCANCODE_SPACE, " ", {{57, ' '}}},
        {"Latin-1 letter", SDL_SCANCODE_APOSTROPHE, "\xc3\xa9", {{40, 0xe9}}},
        {"outside Latin-1 is dropped", SDL_SCANCODE_E, "\xe2\x82\xac", {}},
        {"broken UTF-8 is dropped", SDL_SCANCODE_A, "\xc3", {}},
        {"only the first character has the key", SDL_SCANCODE_A, "ab", {{30, 'a'}, {0, 'b'}}},
    };
    for (const TextCase& c : cases) {
        KeyTranslator translator = {0};
        PcKey key;
        // A text event names no key, so the press has to go through the same translator first. Its
        // result is ignored: only the scancode it leaves behind matters here, which is why the
        // keycode can be unknown.
        translate_key_down(&translator, SDLK_UNKNOWN, c.pressed, 0, &key);
        PcKey keys[8];
        int count = translate_text(&translator, c.utf8, keys, 8);
        // Dropped text must give a count of 0, which makes an empty list. For the two bytes c3 a9
        // the one character is (3 << 6) | 0x29 = 0xe9. In "ab" the press is used up by the a, so b
        // gets scan code 0.
        EXPECT_EQ(c.keys, std::vector<PcKey>(keys, keys + count)) << c.name;
    }
}

TEST(KeyTranslation, UsLayoutScanCodes) {
    // Both characters of one key share its code, as 1 and ! do with 2. A character not covered
    // gives 0, and that includes Tab, although pressing the Tab key gives 15.
    const struct {
        int character, scan_code;
    } cases[] = {{'a', 30},  {'A', 30}, {'z', 44}, {'1', 2},  {'!', 2},
                 {'0', 11},  {'#', 4},  {'.', 52}, {'/', 53}, {'?', 53},
                 {'\\', 43}, {' ', 57}, {'~', 41}, {'\t', 0}, {0xe9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.scan_code, us_scan_code_for_character(c.character)) << c.character;
}

// getch gives an extended key as 0 and then its scan code; kbhit sees the
// second byte waiting.
TEST(ConsoleKeys, ExtendedKeysComeInTwoReads) {
    host_push_key(72, 0);  // Up
    host_push_key(30, 'a');
    EXPECT_NE(0, kbhit());
    // Up is a single entry in the buffer but takes two reads, 0 and then 72. The letter after it
    // takes one read and its scan code 30 is not seen.
    EXPECT_EQ(0, getch());
    EXPECT_NE(0, kbhit());
    EXPECT_EQ(72, getch());
    EXPECT_EQ('a', getch());
    EXPECT_EQ(0, kbhit());
}

TEST(BiosKeyboard, ReadyPeeksAndReadRemoves) {
    int word = 0;
    EXPECT_EQ(0, bios_key_ready(&word));
    host_push_key(28, 13);
    EXPECT_NE(0, bios_key_ready(&word));
    // The scan code is the high byte and the character the low one: 28 * 256 + 13 = 7181. The same
    // word from the read below shows that the peek left the key in place.
    EXPECT_EQ((28 << 8) | 13, word);
    EXPECT_EQ((28 << 8) | 13, bios_key_read());
    EXPECT_EQ(0, bios_key_ready(&word));
}

TEST(BiosKeyboard, AFullBufferDropsNewKeys) {
    // Characters run from 1 to 9 and repeat, so the last one kept tells which keys were lost. Had
    // the oldest five been dropped instead, the last would be five places further on in the cycle
    // and so differ.
    for (int i = 0; i < KEY_BUFFER_SIZE + 5; i++) host_push_key(2, '1' + i % 9);
    EXPECT_EQ(KEY_BUFFER_SIZE, host_input.key_count);
    int word;
    for (int i = 0; i < KEY_BUFFER_SIZE; i++) ASSERT_TRUE(host_pop_key(&word));
    EXPECT_EQ('1' + (KEY_BUFFER_SIZE - 1) % 9, word & 0xff);
    EXPECT_FALSE(host_pop_key(&word));
}

// A key word holds a byte of scan code and a byte of character; anything
// wider is a caller's mistake, which the debug and sanitizer builds stop at.
TEST(HostKeys, AScanCodeOutOfRangeAborts) {
    if (!EXPECT_ACTIVE) GTEST_SKIP() << "the checks are off in this build";
    // In this style the child process starts the test program afresh instead of carrying on from a
    // bare fork, which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(host_push_key(256, 0), "host_input.cpp:[0-9]+: expected scan_code");
    EXPECT_DEATH(host_push_key(-1, 'a'), "host_input.cpp:[0-9]+: expected scan_code");
    EXPECT_DEATH(host_push_key(30, 300), "host_input.cpp:[0-9]+: expected character");
}

TEST(HostKeys, TakingAKeyLeavesTheOthersInOrder) {
    host_input.key_head = KEY_BUFFER_SIZE - 2;  // the ring wraps inside the keys
    // The buffer is shared by all tests in the program, so it is emptied here by hand along with
    // moving its start.
    host_input.key_count = 0;
    const int keys[] = {'a', 27, 'b', 27, 'c'};
    for (int k : keys) host_push_key(k == 27 ? 1 : 30, k);
    // Only the earliest 27 goes and the later one keeps its place between b and c. The failed
    // search for z must not disturb the order either.
    EXPECT_TRUE(host_take_key(27));
    EXPECT_FALSE(host_take_key('z'));
    const int left[] = {'a', 'b', 27, 'c'};
    for (int k : left) {
        int word;
        ASSERT_TRUE(host_pop_key(&word));
        EXPECT_EQ(word & 0xff, k);
    }
    // The loop has drained the buffer, so this also covers a search with no keys waiting.
    EXPECT_FALSE(host_take_key(27));
}

}  // namespace
