// Pop-up menus: shown at the pointer over a saved picture of the screen,
// tracked until a choice or a cancel, with submenus on the right button.
//
// Only the outermost menu of a pop-up calls a notify procedure, and it does
// so after every menu of the pop-up is off the screen: the procedure of the
// menu in which the item was chosen gets that menu, whose `selected` tells
// which item.
#include "toolkit/menus.h"

#include <cstring>

#include "toolkit/events.h"
#include "toolkit/frames.h"
#include "toolkit/image_store.h"

// The outermost menu of the pop-up in progress.
static Widget* root_menu;
// The menu in which an item was chosen during the current pop-up.
static Widget* chosen_menu;

enum { MENU_MIN_WIDTH = 12, MENU_MIN_HEIGHT = 20, BUTTONS_CANCEL_ABOVE = 2 };

struct MenuPlace {
    int x, y, width, height;
};

static const char* item_string(const Widget* menu, int item) {
    const char* s = menu->strings[item - 1];
    return s ? s : "";
}

static bool has_item(const Widget* menu, int item) {
    return item >= 1 && item <= menu->count && item <= MAX_STRINGS;
}

static bool has_any_submenu(const Widget* menu) {
    for (int i = 0; i < menu->count && i < MAX_STRINGS; i++)
        if (menu->submenus[i]) return true;
    return false;
}

static MenuPlace menu_place(const Widget* menu) {
    int longest = (int)std::strlen(menu->label);
    for (int i = 1; has_item(menu, i); i++) {
        int length = (int)std::strlen(item_string(menu, i));
        if (length > longest) longest = length;
    }
    MenuPlace p;
    p.x = pointer_x;
    p.y = pointer_y;
    p.width = 8 * longest + 4 + (has_any_submenu(menu) ? 16 : 0);
    p.height = 8 * menu->count + 16;
    clamp_to_screen(&p.x, &p.y, &p.width, &p.height, MENU_MIN_WIDTH, MENU_MIN_HEIGHT);
    return p;
}

static int item_top(const MenuPlace& p, int item) { return p.y + 8 * item + 7; }

// The 8x8 font draws only the glyph's pixels, so drawing the same text in
// another colour recolours it without clearing behind it.
static void draw_item_text(const Widget* menu, const MenuPlace& p, int item, int colour) {
    setcolor(colour);
    moveto(p.x + 3, item_top(p, item));
    outtext(item_string(menu, item));
}

static void draw_menu(const Widget* menu, const MenuPlace& p) {
    bevel_box(p.x, p.y, p.width, p.height, 0, 1);
    setcolor(menu->foreground);
    outtextxy(p.x + 3, p.y + 3, menu->label);
    bevel_box(p.x + 3, p.y + 11, p.width - 6, 2, 0, 1);
    for (int i = 1; has_item(menu, i); i++) {
        int colour = i == menu->selected ? style.default_background : style.default_foreground;
        draw_item_text(menu, p, i, colour);
        if (menu->submenus[i - 1]) {
            setcolor(style.default_foreground);
            outtextxy(p.x + p.width - 8, item_top(p, i), ">");
        }
    }
}

// The item under the pointer, 0 for none.
static int item_under_pointer(const Widget* menu, const MenuPlace& p) {
    if (pointer_x <= p.x || pointer_x >= p.x + p.width) return 0;
    int item = (pointer_y - p.y - 7) / 8;
    return has_item(menu, item) ? item : 0;
}

static void highlight(Widget* menu, const MenuPlace& p, int item) {
    hide_pointer();
    if (has_item(menu, menu->selected))
        draw_item_text(menu, p, menu->selected, style.default_foreground);
    menu->selected = item;
    draw_item_text(menu, p, item, style.default_background);
    show_pointer();
}

// Follows the pointer until a cancel or until an item was chosen here or in
// a submenu.
static void track_menu(Widget* menu, const MenuPlace& p) {
    for (;;) {
        show_pointer();
        poll_pointer();
        int item = item_under_pointer(menu, p);
        if (item != 0 && item != menu->selected) highlight(menu, p, item);
        if (pointer_buttons == 0) continue;

        bool cancelled = pointer_buttons > BUTTONS_CANCEL_ABOVE;
        if (!cancelled && has_item(menu, menu->selected)) {
            if (pointer_buttons == 1) {
                chosen_menu = menu;
            } else {
                Widget* submenu = menu->submenus[menu->selected - 1];
                if (submenu) popup_menu(submenu);
            }
        }
        wait_buttons_up();
        if (cancelled || chosen_menu) return;
    }
}

void popup_menu(Widget* menu) {
    if (!menu || menu->kind != WK_MENU) return;
    chosen_menu = nullptr;
    if (!root_menu) root_menu = menu;
    show_pointer();
    wait_buttons_up();

    viewporttype saved_viewport;
    getviewsettings(&saved_viewport);
    set_full_screen_viewport();
    MenuPlace p = menu_place(menu);

    ImageStore* under = create_image_store(p.width, p.height);
    if (!under) {
        beep();
        // A failed outermost menu must not stay the root, or no later
        // pop-up could ever call a procedure.
        if (root_menu == menu) root_menu = nullptr;
        setviewport(saved_viewport.left, saved_viewport.top, saved_viewport.right,
                    saved_viewport.bottom, saved_viewport.clip);
        return;
    }
    hide_pointer();
    save_image_store(under, p.x, p.y, p.x + p.width, p.y + p.height);
    draw_menu(menu, p);

    track_menu(menu, p);

    hide_pointer();
    restore_image_store(under, p.x, p.y, COPY_PUT);
    release_image_store(under);

    if (root_menu == menu) {
        root_menu = nullptr;
        if (chosen_menu) call_procedure(chosen_menu->notify_proc, chosen_menu);
    }
    setviewport(saved_viewport.left, saved_viewport.top, saved_viewport.right,
                saved_viewport.bottom, saved_viewport.clip);
}
