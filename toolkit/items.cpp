// Panel items. (Being written: buttons, fields, choices, messages, pictures.)
#include "toolkit/items.h"

#include <cstring>

int insert_mode;

void draw_item(Widget*, int) {}
void set_item_label(Widget* item, const char* text) {
    if (text != item->label) {
        std::strncpy(item->label, text, LABEL_SIZE - 1);
        item->label[LABEL_SIZE - 1] = '\0';
    }
}
void press_button(Widget*) {}
void edit_field(Widget*) {}
void select_choice(Widget*) {}
void edit_text(char*, int, int, int, int) {}
void draw_bitmap(int, int, int*, int*, ImageStore**, const char*) {}
