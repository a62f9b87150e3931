// The in-place line editor of text fields.
//
// The first printable key of an edit replaces the old text; any other key
// first keeps it for editing. Esc does not cancel: only Enter ends an edit.
#include <cstring>

#include "platform/dos.h"
#include "platform/scan_codes.h"
#include "toolkit/items.h"

int insert_mode;
char recall_buffer[LABEL_SIZE];

enum {
    MAX_TEXT = LABEL_SIZE - 1,  // characters a text holds
    KEY_BACKSPACE = 8,
    KEY_ENTER = 13,
    KEY_CTRL_R = 18,
    LAST_CONTROL_KEY = 27  // 1..27 are ignored, Esc among them
};

static int text_length(const char* text) { return (int)std::strlen(text); }

// Draws the visible part of the text with the cursor at pos, clearing each
// 8x8 cell before its character and the rest of the field after the last.
static void draw_line(const char* text, int x, int y, int first, int pos, int length) {
    int n = text_length(text);
    moveto(x, y);
    for (int i = first; i - first < length && (i <= n || i == pos); i++) {
        bar(getx(), y, getx() + 7, y + 7);
        char cell[2] = {text[i - 1], '\0'};
        if (i == pos) {
            if (cell[0] == '\0' || cell[0] == ' ') cell[0] = '_';
            setcolor(insert_mode ? style.edit_cursor_insert_colour
                                 : style.edit_cursor_overwrite_colour);
        } else {
            setcolor(style.edit_text_colour);
        }
        outtext(cell);
    }
    bar(getx(), y, x + 8 * length - 1, y + 7);
}

static void delete_at(char* text, int pos) {
    int n = text_length(text);
    if (pos >= 1 && pos <= n) std::memmove(text + pos - 1, text + pos, n - pos + 1);
}

static void type_character(char* text, int* pos, char c, int fresh) {
    if (fresh) {
        text[0] = c;
        text[1] = '\0';
        *pos = 2;
        return;
    }
    int n = text_length(text);
    int p = *pos;
    if (insert_mode && n <= MAX_TEXT - 1) {
        std::memmove(text + p, text + p - 1, n - p + 2);
        text[p - 1] = c;
    } else {
        bool at_end = p == n + 1;
        text[p - 1] = c;
        if (at_end) text[p] = '\0';
    }
    if (p < MAX_TEXT) *pos = p + 1;
}

static void extended_key(char* text, int* pos, int scan) {
    int n = text_length(text);
    switch (scan) {
    case SCAN_HOME: *pos = 1; break;
    case SCAN_LEFT:
        if (*pos > 1) (*pos)--;
        break;
    case SCAN_RIGHT:
        if (*pos <= n && *pos <= MAX_TEXT - 1) (*pos)++;
        break;
    case SCAN_END: *pos = n + 1 <= MAX_TEXT ? n + 1 : MAX_TEXT; break;
    case SCAN_INS: insert_mode = !insert_mode; break;
    case SCAN_DEL: delete_at(text, *pos); break;
    default: break;
    }
}

void edit_text(char* text, int x, int y, int pos, int length) {
    // The buffer holds LABEL_SIZE bytes; a longer text is cut to fit.
    if (strnlen(text, LABEL_SIZE) > MAX_TEXT) text[MAX_TEXT] = '\0';
    // The cursor lies on the text or one place past its end.
    if (pos > MAX_TEXT) pos = MAX_TEXT;
    if (pos > text_length(text) + 1) pos = text_length(text) + 1;
    if (pos < 1) pos = 1;
    int first = 1;
    int done = 0;
    int fresh = 1;
    face_fill(style.face_colour);
    while (!done) {
        draw_line(text, x, y, first, pos, length);
        int key = getch();
        if (key == 0) {
            extended_key(text, &pos, getch());
        } else if (key == KEY_BACKSPACE) {
            if (pos > 1) delete_at(text, --pos);
        } else if (key == KEY_ENTER) {
            done = 1;
        } else if (key == KEY_CTRL_R) {
            std::strcpy(text, recall_buffer);
            // A shorter recalled text brings the cursor back to its end.
            if (pos > text_length(text) + 1) pos = text_length(text) + 1;
        } else if (key > LAST_CONTROL_KEY && key <= 255) {
            type_character(text, &pos, (char)key, fresh);
        }
        if (pos < first)
            first = pos;
        else if (pos >= first + length)
            first = pos - length + 1;
        fresh = 0;
    }
    std::strcpy(recall_buffer, text);
}
