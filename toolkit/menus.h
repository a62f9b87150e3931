// Pop-up menus with highlighting and submenus.
#pragma once

#include "toolkit/widgets.h"

// Pops up the menu at the pointer and runs the chosen item's notify.
void popup_menu(Widget* menu);
