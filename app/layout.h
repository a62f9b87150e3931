// Creation of the Options menu and the ten windows with their items, and
// the menu's notify procedure. Only the program's entry includes this.
#pragma once

#include "toolkit/widgets.h"

// Builds the menu and the ten windows with their items.
void create_layout();
void options_menu_notify(Widget* menu);
