// The file list: the names the directory search finds for the Mask field, in
// its order, drawn in the small stroked font on a grid of columns and rows.
// A press on a name searches again and steps to that name, so the list keeps
// no names of its own.
#include "app/file_list.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/base/messages.h"
#include "app/base/windows.h"
#include "platform/dos.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"

// Normal, read-only, directory and archive entries, as on DOS. On Linux that
// is every regular file and directory; the dot files count as hidden and
// are left out (see the directory search).
enum { LISTED_ATTRIBUTES = FA_RDONLY | FA_DIREC | FA_ARCH };
// A name starts this far into its column; presses are measured from the
// same place, and from this far below a row's top.
enum { NAME_INSET = 3 };
// The widest a drawn name may be without reaching the next column's name.
enum { NAME_ROOM = FILE_LIST_COLUMN_WIDTH - NAME_INSET - 1 };
// A name too wide for its column keeps this many of its last characters.
constexpr size_t KEPT_TAIL = 6;

int file_list_columns = 0;
int file_list_last_index = -1;
int file_list_first_row = 0;

// A canvas narrower than one column still lists, in one column.
static int columns_of(const Widget* canvas) {
    int columns = canvas->width / FILE_LIST_COLUMN_WIDTH;
    return columns > 0 ? columns : 1;
}

// Names longer than 8.3 can be wider than a column: such a name is drawn as
// its first characters, "~" and its last ones, so that it never runs into
// its neighbour and names that differ only at the end still look different.
static void draw_name(int x, int y, const char* name) {
    if (textwidth(name) <= NAME_ROOM) {
        outtextxy(x, y, name);
        return;
    }
    std::string full = name;
    size_t tail_length = full.size() > KEPT_TAIL ? KEPT_TAIL : full.size() - 1;
    std::string tail = "~" + full.substr(full.size() - tail_length);
    // Every character is at least 2 pixels wide.
    size_t head = full.size() - tail_length;
    if (head > NAME_ROOM / 2) head = NAME_ROOM / 2;
    std::string shown = full.substr(0, head) + tail;
    while (head > 0 && textwidth(shown.c_str()) > NAME_ROOM) shown = full.substr(0, --head) + tail;
    outtextxy(x, y, shown.c_str());
}

void list_files(Widget* widget) {
    const Widget* canvas = files_canvas;
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    setcolor(canvas->foreground);
    // From the Mask field the old list is still there, and a new list starts
    // at its top; a paint starts clear.
    if (widget != canvas) {
        setfillstyle(SOLID_FILL, canvas->background);
        bar(0, 0, canvas->width, canvas->height);
        file_list_first_row = 0;
    }
    int columns = file_list_columns = columns_of(canvas);
    int counter = 0;
    ffblk found;
    found.ff_search = nullptr;
    for (int more = findfirst(files_mask->text, &found, LISTED_ATTRIBUTES); more == 0;
         more = findnext(&found)) {
        int y = (counter / columns - file_list_first_row) * FILE_LIST_ROW_HEIGHT;
        // Names above or below the canvas are counted, not drawn: clipping
        // would take them away anyway.
        if (y >= 0 && y < canvas->height)
            draw_name((counter % columns) * FILE_LIST_COLUMN_WIDTH + NAME_INSET, y, found.ff_name);
        counter++;
    }
    file_list_last_index = counter - 1;
}

// The name that stands at index in the list of the Mask, or false when the
// folder holds fewer matching names now than when the list was drawn.
static bool find_listed_name(int index, ffblk* found) {
    found->ff_search = nullptr;
    int more = findfirst(files_mask->text, found, LISTED_ATTRIBUTES);
    for (int step = 0; more == 0 && step < index; step++) more = findnext(found);
    findclose(found);
    return more == 0;
}

// Rows wholly inside the canvas.
static int rows_shown(const Widget* canvas) {
    int rows = (canvas->height - 1) / FILE_LIST_ROW_HEIGHT;
    return rows > 0 ? rows : 1;
}

// Moves the top row by `rows` (up when negative), no further than the
// first row or the place where the last row comes into view; repaints
// when it moved.
static void scroll_list(int rows) {
    if (file_list_columns <= 0) return;
    int last_row = file_list_last_index < 0 ? 0 : file_list_last_index / file_list_columns;
    int top_most = last_row + 1 - rows_shown(files_canvas);
    if (top_most < 0) top_most = 0;
    int first = file_list_first_row + rows;
    if (first > top_most) first = top_most;
    if (first < 0) first = 0;
    if (first == file_list_first_row) return;
    file_list_first_row = first;
    set_label(files_canvas, files_canvas->label);
}

enum { KEY_PAGE_UP = EV_EXTENDED_KEY + SCAN_PGUP, KEY_PAGE_DOWN = EV_EXTENDED_KEY + SCAN_PGDN };

void pick_file(Widget*) {
    int page = rows_shown(files_canvas) > 1 ? rows_shown(files_canvas) - 1 : 1;
    switch (event_code) {
    case EV_WHEEL_UP: scroll_list(-1); return;
    case EV_WHEEL_DOWN: scroll_list(1); return;
    case KEY_PAGE_UP: scroll_list(-page); return;
    case KEY_PAGE_DOWN: scroll_list(page); return;
    case EV_LEFT_PRESS: break;
    default: return;
    }
    int column = (event_x - NAME_INSET) / FILE_LIST_COLUMN_WIDTH;
    if (column >= file_list_columns) return;
    int row = (event_y - NAME_INSET) / FILE_LIST_ROW_HEIGHT + file_list_first_row;
    int index = column + row * file_list_columns;
    if (index > file_list_last_index) return;

    ffblk found;
    if (!find_listed_name(index, &found)) {
        set_label(files_canvas, files_canvas->label);
        show_message("That file is gone: the list is drawn again\n");
        return;
    }
    char drive[MAXDRIVE], directory[MAXDIR], name[MAXFILE], extension[MAXEXT];
    fnsplit(files_mask->text, drive, directory, name, extension);
    // A name that does not fit the field is refused whole: cut short it
    // would name some other file.
    char path[MAXDRIVE + MAXDIR + sizeof found.ff_name];
    int length = std::snprintf(path, sizeof path, "%s%s%s", drive, directory, found.ff_name);
    if (length < 0 || length >= LABEL_SIZE) {
        show_message(
            "The name %.150s is too long for the File name field (at most %d characters)\n", path,
            LABEL_SIZE - 1);
        return;
    }
    std::memcpy(files_file_name->text, path, (size_t)length + 1);
    set_label(files_file_name, files_file_name->label);
}
