// Our BGI drawing layer: the Borland Graphics Interface calls with their
// published behaviour, drawing into an indexed 640x480 framebuffer with a
// 256-entry palette (platform/framebuffer.h). The window that shows it is
// platform/display.h.
//
// Drawing contract, shared by every call below:
// - Coordinates are relative to the current viewport. Output is clipped to
//   the viewport when its clip flag is on, and always to the screen.
// - End points are inclusive: line(0,0,9,0) sets 10 pixels, bar(0,0,9,9) 100.
// - line, lineto, linerel, rectangle and the outlines of bar3d and fillpoly
//   use the line style, thickness and write mode. bar, fills, text and
//   putpixel ignore the write mode (putimage has its own operation).
// - Drawing never fails: it clips or returns.
#pragma once

// ---- Error codes (graphresult) ----
enum graphics_errors {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grNoLoadMem = -5,
    grNoScanMem = -6,
    grNoFloodMem = -7,
    grFontNotFound = -8,
    grNoFontMem = -9,
    grInvalidMode = -10,
    grError = -11,
    grIOerror = -12,
    grInvalidFont = -13,
    grInvalidFontNum = -14,
    grInvalidVersion = -18
};

enum { DETECT = 0 };

// ---- The 16 standard colours ----
enum COLORS {
    BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
    DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};

// ---- Fill patterns (setfillstyle) ----
enum fill_patterns {
    EMPTY_FILL, SOLID_FILL, LINE_FILL, LTSLASH_FILL, SLASH_FILL, BKSLASH_FILL,
    LTBKSLASH_FILL, HATCH_FILL, XHATCH_FILL, INTERLEAVE_FILL, WIDE_DOT_FILL,
    CLOSE_DOT_FILL, USER_FILL
};

// ---- Line styles and widths (setlinestyle) ----
enum line_styles { SOLID_LINE, DOTTED_LINE, CENTER_LINE, DASHED_LINE, USERBIT_LINE };
enum line_widths { NORM_WIDTH = 1, THICK_WIDTH = 3 };

// ---- Write modes (setwritemode) and putimage operations ----
enum putimage_ops { COPY_PUT, XOR_PUT, OR_PUT, AND_PUT, NOT_PUT };

// ---- Text ----
enum font_names { DEFAULT_FONT, TRIPLEX_FONT, SMALL_FONT, SANS_SERIF_FONT, GOTHIC_FONT };
enum { HORIZ_DIR = 0, VERT_DIR = 1 };
enum text_just { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };

struct viewporttype {
    int left, top, right, bottom;
    int clip;
};

// ---- Mode ----
// DETECT gives 640x480 with 256 colours. The path is accepted and not needed.
// When no display can be had, graphresult() reports an error afterwards.
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
void closegraph();
// The last error code; reading it resets it to grOk.
int graphresult();
const char* grapherrormsg(int errorcode);
int getmaxx();
int getmaxy();
int getmaxcolor();
void cleardevice();

// ---- Viewport and current position ----
// setviewport moves the current position to (0, 0) of the new viewport.
void setviewport(int left, int top, int right, int bottom, int clip);
void getviewsettings(viewporttype* viewport);
void moveto(int x, int y);
void moverel(int dx, int dy);
int getx();
int gety();

// ---- Colours and styles ----
void setcolor(int color);
int getcolor();
// EMPTY_FILL fills with colour 0 whatever the colour given.
void setfillstyle(int pattern, int color);
// 8 bytes, one per row, bit 7 leftmost; rows and columns aligned to screen
// coordinates. Selects USER_FILL.
void setfillpattern(const char* upattern, int color);
// pattern is used only with USERBIT_LINE (bit 15 first); thickness is
// NORM_WIDTH or THICK_WIDTH.
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void setwritemode(int mode);

// ---- Lines and shapes ----
void line(int x1, int y1, int x2, int y2);
// lineto and linerel draw from the current position and move it to the end.
void lineto(int x, int y);
void linerel(int dx, int dy);
void rectangle(int left, int top, int right, int bottom);
// Filled with the fill style, no outline.
void bar(int left, int top, int right, int bottom);
// Filled with the fill style, then outlined in the current colour and line
// style; depth > 0 adds the 3-D side, topflag the top.
void bar3d(int left, int top, int right, int bottom, int depth, int topflag);
void putpixel(int x, int y, int color);
// The colour at (x, y), 0 outside the screen.
unsigned getpixel(int x, int y);
// Filled with the fill style, outlined in the current colour and line style.
// polypoints holds numpoints (x, y) pairs; the polygon is closed.
void fillpoly(int numpoints, const int* polypoints);
// Fills from the seed up to pixels of the border colour, with the fill style.
void floodfill(int x, int y, int border);

// ---- Text ----
// DEFAULT_FONT: 8x8 bitmap, scaled by charsize. SMALL_FONT: stroke font whose
// charsize 4 is its normal size.
void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
// Horizontal left-justified outtext advances the current position by textwidth.
void outtext(const char* textstring);
void outtextxy(int x, int y, const char* textstring);
int textwidth(const char* textstring);
int textheight(const char* textstring);

// ---- Images ----
// An image buffer records its width and height followed by the pixels.
// imagesize gives the bytes getimage writes for that rectangle.
unsigned imagesize(int left, int top, int right, int bottom);
// Both clip against the screen: nothing outside the screen is read or written.
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

// ---- Palette ----
// Components 0 to 63. The framebuffer holds indices, so a palette change
// recolours what is already drawn.
void setrgbpalette(int colornum, int red, int green, int blue);
// Sets entry colornum to the standard EGA colour number color (0..63).
void setpalette(int colornum, int color);
