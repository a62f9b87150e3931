// The Files window's list of the names that match the Mask field, and the
// pick of one of them into the File name field.
#pragma once

#include "toolkit/widgets.h"

// Grid of the list: names stand in columns of this width and rows of this
// height, left to right, then down.
enum { FILE_LIST_COLUMN_WIDTH = 78, FILE_LIST_ROW_HEIGHT = 8 };

// Left by the last listing: the number of columns, and the index of the last
// name listed (-1 when nothing matched).
extern int file_list_columns;
extern int file_list_last_index;
// The row of names shown at the top of the list: 0 until the list is
// scrolled, and again whenever the Mask changes.
extern int file_list_first_row;

// Paint procedure of the file list canvas, and notify procedure of the Mask
// field: called from the field, it clears the list before listing again.
void list_files(Widget* widget);
// Event procedure of the file list canvas: a left press on a name puts the
// Mask's directory and that name into the File name field; the wheel (a row
// a notch), PgUp and PgDn (a page less one row) scroll a list longer than
// the canvas.
void pick_file(Widget* widget);
