// Pop-up menus. (Being written.)
#include "toolkit/menus.h"

void popup_menu(Widget*) {}
