// Session scripts: parsed up front into steps of one 32-bit word each, taken
// one per poll. A script of millions of steps costs little more than its
// text: the step's kind is in the low bits of its word and its operands
// above them; the file names of shots are kept once, in one block of text.
#include "platform/script.h"

#include <strings.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/host_input.h"
#include "platform/key_translation.h"
#include "platform/scan_codes.h"

namespace {
// Turns session text into packed step words and replays them on host_input. script_load hands the
// lines one by one to parse_line, which appends to a local step list and a local block of names;
// both replace the static script only after the last line has parsed, so a bad line leaves the
// loaded script untouched. From then on script_step and script_step_while_program_runs share one
// index, next, and pass steps to apply, which undoes the packing done by make_step and its
// helpers. Shot and drop steps hold offsets into the names block, so steps and names must be
// replaced together.
enum StepKind {
    STEP_MOVE,
    STEP_DOWN,
    STEP_UP,
    STEP_KEY,
    STEP_FLAG,
    STEP_SHOT,
    STEP_QUIT,
    STEP_WHEEL,
    STEP_DROP
};

// A step word: kind in bits 0..3, its operand above.
//   move: x in bits 4..13, y in bits 14..22
//   down, up: the button bit;  key: (scan code << 8) | character
//   flag: the shift flag bit, and bit 8 set for on
//   shot, drop: where its file name starts in the names block
//   wheel: the notches + MAX_NOTCHES
typedef uint32_t Step;

// FLAG_ON has to stay above the shift flag bits it is combined with, because apply tells on from
// off by that bit alone.
enum { KIND_BITS = 4, X_BITS = 10, FLAG_ON = 1 << 8, MAX_NOTCHES = 1000 };
// The largest operand left after the kind bits, 2^28 - 1. An offset into the names block beyond it
// would lose its high bits in make_step.
const uint32_t MAX_OPERAND = UINT32_MAX >> KIND_BITS;
// x gets 10 bits and y the remaining 18, so a screen up to 1024 wide passes.
static_assert(SCREEN_WIDTH <= (1 << X_BITS) && SCREEN_HEIGHT <= (1 << (32 - KIND_BITS - X_BITS)),
              "a screen point fits a step word");

struct Script {
    bool active;
    std::vector<Step> steps;
    std::string names;  // the shots' and drops' file names, each ending with a NUL
    // Index of the step to take next, equal to steps.size() once the script has run out. It never
    // passes that, since both takers compare before they advance it.
    size_t next;
};

// character is 0 for keys that give a scan code only.
struct NamedKey {
    const char* name;
    int character;
    int scan_code;
};
}  // namespace

static Script script;

// A drag line becomes 11 steps: the move to the start, the press, these eight moves and the
// release.
enum { DRAG_MOVES = 8 };

// Space needs a name here because blanks separate the words of a key line, so the character itself
// could not be written there.
static const NamedKey NAMED_KEYS[] = {
    {"Enter", 13, SCAN_ENTER}, {"Esc", 27, SCAN_ESC},     {"Backspace", 8, SCAN_BACKSPACE},
    {"Tab", 9, SCAN_TAB},      {"Space", 32, SCAN_SPACE}, {"Home", 0, SCAN_HOME},
    {"End", 0, SCAN_END},      {"PgUp", 0, SCAN_PGUP},    {"PgDn", 0, SCAN_PGDN},
    {"Up", 0, SCAN_UP},        {"Down", 0, SCAN_DOWN},    {"Left", 0, SCAN_LEFT},
    {"Right", 0, SCAN_RIGHT},  {"Ins", 0, SCAN_INS},      {"Del", 0, SCAN_DEL},
    {"F1", 0, SCAN_F1},        {"F2", 0, SCAN_F2},        {"F3", 0, SCAN_F3},
    {"F4", 0, SCAN_F4},        {"F5", 0, SCAN_F5},        {"F6", 0, SCAN_F6},
    {"F7", 0, SCAN_F7},        {"F8", 0, SCAN_F8},        {"F9", 0, SCAN_F9},
    {"F10", 0, SCAN_F10},
};

// The operand must not exceed MAX_OPERAND; higher bits are shifted out silently. STEP_DOWN with
// operand 2 gives 1 | (2 << 4) = 33.
static Step make_step(StepKind kind, uint32_t operand = 0) {
    return static_cast<Step>(kind) | (operand << KIND_BITS);
}

static StepKind step_kind(Step step) {
    return static_cast<StepKind>(step & ((1u << KIND_BITS) - 1));
}

static uint32_t step_operand(Step step) { return step >> KIND_BITS; }

// Both coordinates must already be on the screen, as parse_point ensures: a negative x would set
// bits belonging to y. The point (3, 2) gives the operand 3 + 2 * 1024 = 2051.
static Step move_step(int x, int y) {
    return make_step(STEP_MOVE, static_cast<uint32_t>(x) | (static_cast<uint32_t>(y) << X_BITS));
}

static Step button_step(StepKind kind, int bit) {
    return make_step(kind, static_cast<uint32_t>(bit));
}

// The character must lie in 0..255, or it would run into the scan code above it.
static Step key_step(int scan_code, int character) {
    return make_step(STEP_KEY, static_cast<uint32_t>((scan_code << 8) | character));
}

// Takes a whole word as a decimal number within low..high and leaves *value alone on failure. An
// empty word needs its own test, since strtol would stop at its NUL and yield 0. "12x" fails
// because the end pointer stops at the x, and a number too large for long is clamped by strtol and
// then fails the range test.
static bool parse_int(const std::string& word, int low, int high, int* value) {
    if (word.empty()) return false;
    char* end;
    long v = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0' || v < low || v > high) return false;
    *value = static_cast<int>(v);
    return true;
}

static bool parse_point(const std::string& x_word, const std::string& y_word, int* x, int* y) {
    return parse_int(x_word, 0, SCREEN_WIDTH - 1, x) && parse_int(y_word, 0, SCREEN_HEIGHT - 1, y);
}

// 0 stands for an unknown word, which callers test for. Unlike key names, button names must match
// in letter case.
static int button_bit(const std::string& word) {
    if (word == "left") return 1;
    if (word == "right") return 2;
    if (word == "middle") return 4;
    return 0;
}

// The characters of UTF-8 text as Latin-1 codes, each with its US key.
static std::vector<PcKey> text_keys(const std::string& text) {
    // One element more than the text has bytes, so data() points at real storage even for an empty
    // text.
    std::vector<PcKey> keys(text.size() + 1);
    // A fresh translator for each call, so no state carries over from one script line to the next.
    KeyTranslator translator = {0};
    int count =
        translate_text(&translator, text.c_str(), keys.data(), static_cast<int>(keys.size()));
    keys.resize(static_cast<size_t>(count));
    for (PcKey& key : keys) key.scan_code = us_scan_code_for_character(key.character);
    return keys;
}

static bool parse_key(const std::string& name, PcKey* key) {
    for (const NamedKey& named : NAMED_KEYS)
        if (strcasecmp(name.c_str(), named.name) == 0) {
            *key = PcKey{named.scan_code, named.character};
            return true;
        }
    // Setting bit 0x20 folds capitals to small letters, so Ctrl+C and ctrl+c both give 'c' - 'a' +
    // 1 = 3. Digits and punctuation fall outside a..z and are refused.
    if (name.size() == 6 && strncasecmp(name.c_str(), "Ctrl+", 5) == 0) {
        char letter = static_cast<char>(name[5] | 0x20);
        if (letter < 'a' || letter > 'z') return false;
        *key = PcKey{us_scan_code_for_character(letter), letter - 'a' + 1};
        return true;
    }
    // One character: one whole UTF-8 sequence.
    std::vector<PcKey> keys = text_keys(name);
    unsigned char lead = static_cast<unsigned char>(name[0]);
    // The lead byte tells how long the sequence should be: 0xC3 >> 5 is 6, so two bytes. A
    // continuation byte in front gives 0, which matches no name.
    int length = lead < 0x80         ? 1
                 : (lead >> 5) == 6  ? 2
                 : (lead >> 4) == 14 ? 3
                 : (lead >> 3) == 30 ? 4
                                     : 0;
    // One key alone is not enough: the length must also cover the whole name, so that bytes which
    // produced no key are not passed over.
    if (keys.size() != 1 || length != static_cast<int>(name.size())) return false;
    *key = keys[0];
    return true;
}

// The blank-separated words of text, blanks as the C locale has them.
static std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0, n = text.size();
    while (i < n) {
        while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) i++;
        size_t start = i;
        while (i < n && !std::isspace(static_cast<unsigned char>(text[i]))) i++;
        // Trailing blanks bring the loop round once more with start at the end of the text; this
        // test keeps an empty word out.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

static std::string strip_comment(const std::string& text) {
    // A '#' cuts even in the middle of a word, so "shot a#b.png" names the file "a".
    size_t hash = text.find('#');
    return hash == std::string::npos ? text : text.substr(0, hash);
}

// Parses one line into steps; false with a message.
static bool parse_line(std::string line, std::vector<Step>* steps, std::string* names,
                       std::string* error) {
    // Text with CRLF line ends leaves a '\r' here, which would otherwise become part of a typed
    // text or a dropped file's name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') return true;
    // Only a blank or tab ends the command, so "quit#end" is read as one unknown command.
    size_t command_end = line.find_first_of(" \t", start);
    std::string command = line.substr(
        start, command_end == std::string::npos ? std::string::npos : command_end - start);
    // rest keeps the blank after the command; the type branch counts on it and skips exactly one
    // character.
    std::string rest = command_end == std::string::npos ? "" : line.substr(command_end);

    // The name of a dropped file is the rest of the line, blanks and all.
    if (command == "drop") {
        size_t name_start = rest.find_first_not_of(" \t");
        size_t name_end = rest.find_last_not_of(" \t");
        if (name_start == std::string::npos) return *error = "drop needs a file name", false;
        if (names->size() > MAX_OPERAND) return *error = "too many file names", false;
        // The offset is taken before the name is appended, so it points at the name's first
        // character.
        steps->push_back(make_step(STEP_DROP, static_cast<uint32_t>(names->size())));
        names->append(rest.substr(name_start, name_end + 1 - name_start).c_str());
        names->push_back('\0');
        return true;
    }
    // The text of a type line is taken as it is, after one blank.
    if (command == "type") {
        // "type  x" with two blanks types a blank and then x.
        std::string text = rest.size() > 1 ? rest.substr(1) : "";
        std::vector<PcKey> keys = text_keys(text);
        if (keys.empty()) return *error = "type needs some text", false;
        for (const PcKey& key : keys) steps->push_back(key_step(key.scan_code, key.character));
        return true;
    }
    std::vector<std::string> args = words_of(rest);
    // The character of a key line may be '#' itself.
    if (command == "key") {
        if (args.empty()) return *error = "key needs a name", false;
        // Only blanks come before the first word, so find returns that word's own start. In "key #
        // # note" the first '#' is the key and the rest is stripped as a comment.
        size_t name_end = rest.find(args[0]) + args[0].size();
        if (!words_of(strip_comment(rest.substr(name_end))).empty())
            return *error = "key takes one name", false;
        PcKey key;
        if (!parse_key(args[0], &key)) return *error = "unknown key '" + args[0] + "'", false;
        steps->push_back(key_step(key.scan_code, key.character));
        return true;
    }
    args = words_of(strip_comment(rest));
    size_t n = args.size();
    int x1, y1, x2, y2;
    if (command == "move") {
        if (n != 2 || !parse_point(args[0], args[1], &x1, &y1))
            return *error = "move needs X Y on the screen", false;
        steps->push_back(move_step(x1, y1));
    } else if (command == "down" || command == "up") {
        int bit = n == 1 ? button_bit(args[0]) : 0;
        if (!bit) return *error = command + " needs left, right or middle", false;
        steps->push_back(button_step(command == "down" ? STEP_DOWN : STEP_UP, bit));
    } else if (command == "click") {
        // Without a third word the button is left, 1. A wrong number of words also gets 1 here and
        // is refused by the count test that follows.
        int bit = n == 3 ? button_bit(args[2]) : 1;
        if ((n != 2 && n != 3) || !bit || !parse_point(args[0], args[1], &x1, &y1))
            return *error = "click needs X Y on the screen and an optional button", false;
        steps->push_back(move_step(x1, y1));
        steps->push_back(button_step(STEP_DOWN, bit));
        steps->push_back(button_step(STEP_UP, bit));
    } else if (command == "drag") {
        int bit = n == 5 ? button_bit(args[4]) : 1;
        if ((n != 4 && n != 5) || !bit || !parse_point(args[0], args[1], &x1, &y1) ||
            !parse_point(args[2], args[3], &x2, &y2))
            return *error = "drag needs X1 Y1 X2 Y2 on the screen and an optional button", false;
        steps->push_back(move_step(x1, y1));
        steps->push_back(button_step(STEP_DOWN, bit));
        // Starts at 1 because the first point has been sent already. Multiplying before dividing
        // makes the last move land exactly on the second point: from x 10 to 20 the moves go to
        // 11, 12, 13, 15, 16, 17, 18 and 20.
        for (int i = 1; i <= DRAG_MOVES; i++)
            steps->push_back(
                move_step(x1 + (x2 - x1) * i / DRAG_MOVES, y1 + (y2 - y1) * i / DRAG_MOVES));
        steps->push_back(button_step(STEP_UP, bit));
    } else if (command == "wheel") {
        int notches;
        if (n != 3 || !parse_point(args[0], args[1], &x1, &y1) ||
            !parse_int(args[2], -MAX_NOTCHES, MAX_NOTCHES, &notches) || notches == 0)
            return *error = "wheel needs X Y on the screen and notches (+ up, - down, at most " +
                            std::to_string(MAX_NOTCHES) + ")",
                   false;
        steps->push_back(move_step(x1, y1));
        // The offset keeps the operand from being negative: -3 notches are stored as 997, and
        // apply subtracts MAX_NOTCHES again.
        steps->push_back(make_step(STEP_WHEEL, static_cast<uint32_t>(notches + MAX_NOTCHES)));
    } else if (command == "shift" || command == "ctrl" || command == "caps" ||
               command == "scroll") {
        if (n != 1 || (args[0] != "on" && args[0] != "off"))
            return *error = command + " needs on or off", false;
        int bit = command == "shift"  ? SHIFT_LEFT
                  : command == "ctrl" ? SHIFT_CTRL
                  : command == "caps" ? SHIFT_CAPS_LOCK
                                      : SHIFT_SCROLL_LOCK;
        steps->push_back(
            make_step(STEP_FLAG, static_cast<uint32_t>(bit | (args[0] == "on" ? FLAG_ON : 0))));
    } else if (command == "shot") {
        if (n != 1) return *error = "shot needs one file name", false;
        if (names->size() > MAX_OPERAND) return *error = "too many shots", false;
        steps->push_back(make_step(STEP_SHOT, static_cast<uint32_t>(names->size())));
        names->append(args[0].c_str());
        names->push_back('\0');
    } else if (command == "quit") {
        if (n != 0) return *error = "quit takes nothing", false;
        steps->push_back(make_step(STEP_QUIT));
    } else {
        return *error = "unknown command '" + command + "'", false;
    }
    return true;
}

bool script_load(const std::string& text, std::string* error) {
    std::vector<Step> steps;
    std::string names;
    int number = 1;
    // Line by line, as getline gives them: a last line needs no newline.
    for (size_t start = 0; start < text.size(); number++) {
        size_t end = text.find('\n', start);
        // start then becomes text.size() + 1, which ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string message;
        if (!parse_line(text.substr(start, end - start), &steps, &names, &message)) {
            *error = "line " + std::to_string(number) + ": " + message;
            return false;
        }
        start = end + 1;
    }
    // Gives back the spare room left by growth before the script is kept for the session.
    steps.shrink_to_fit();
    names.shrink_to_fit();
    script.steps.swap(steps);
    script.names.swap(names);
    script.next = 0;
    // Stays true after the last step, so the following script_step ends the program. An empty text
    // also loads, with no steps at all.
    script.active = true;
    return true;
}

bool script_active() { return script.active; }

int script_steps_left() { return static_cast<int>(script.steps.size() - script.next); }

[[noreturn]] static void end_session() {
    std::fflush(stdout);
    std::exit(0);
}

static void apply(Step step) {
    uint32_t operand = step_operand(step);
    // The operand has at most 28 bits, so the conversion to int keeps its value.
    int value = static_cast<int>(operand);
    switch (step_kind(step)) {
    case STEP_MOVE:
        host_input.pointer_x = static_cast<int>(operand & ((1u << X_BITS) - 1));
        host_input.pointer_y = static_cast<int>(operand >> X_BITS);
        break;
    case STEP_DOWN: host_input.buttons |= value; break;
    // Clears only this button's bit; others held down stay down.
    case STEP_UP: host_input.buttons &= ~value; break;
    case STEP_KEY: host_push_key(value >> 8, value & 0xff); break;
    case STEP_FLAG:
        if (value & FLAG_ON)
            host_input.shift_flags |= value & ~FLAG_ON;
        else
            host_input.shift_flags &= ~value;
        break;
    case STEP_SHOT: {
        const char* file = script.names.c_str() + operand;
        // A failed shot is reported and the script goes on.
        if (!display_save_png(file)) std::fprintf(stderr, "could not write %s\n", file);
        break;
    }
    // Added to what is there, so notches not yet consumed are kept.
    case STEP_WHEEL: host_input.wheel += value - MAX_NOTCHES; break;
    case STEP_DROP: host_drop_file(script.names.c_str() + operand); break;
    // Needs no break, as end_session does not return.
    case STEP_QUIT: end_session();
    }
}

void script_step() {
    if (script.next >= script.steps.size()) end_session();
    apply(script.steps[script.next++]);
}

bool script_step_while_program_runs(int* key_word) {
    if (script.next >= script.steps.size()) return false;
    Step step = script.steps[script.next];
    StepKind kind = step_kind(step);
    // next has not moved yet, so the refused step is still there for script_step. Running out of
    // steps returns false as well and does not end the session here.
    if (kind != STEP_KEY && kind != STEP_SHOT) return false;
    script.next++;
    if (kind == STEP_SHOT) {
        apply(step);
        // The shot has been taken, but there is no key to hand over, so *key_word is left unset.
        return false;
    }
    *key_word = static_cast<int>(step_operand(step));
    return true;
}
