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
    BLACK,
    BLUE,
    GREEN,
    CYAN,
    RED,
    MAGENTA,
    BROWN,
    LIGHTGRAY,
    DARKGRAY,
    LIGHTBLUE,
    LIGHTGREEN,
    LIGHTCYAN,
    LIGHTRED,
    LIGHTMAGENTA,
    YELLOW,
    WHITE
};

// ---- Fill patterns (setfillstyle) ----
enum fill_patterns {
    EMPTY_FILL,
    SOLID_FILL,
    LINE_FILL,
    LTSLASH_FILL,
    SLASH_FILL,
    BKSLASH_FILL,
    LTBKSLASH_FILL,
    HATCH_FILL,
    XHATCH_FILL,
    INTERLEAVE_FILL,
    WIDE_DOT_FILL,
    CLOSE_DOT_FILL,
    USER_FILL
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

struct fillsettingstype {
    int pattern;
    int color;
};

struct linesettingstype {
    int linestyle;
    unsigned upattern;
    int thickness;
};

struct textsettingstype {
    int font;
    int direction;
    int charsize;
    int horiz;
    int vert;
};

// ---- Mode ----
// DETECT gives 640x480 with 256 colours. The path is accepted and not needed.
// When no display can be had, graphresult() reports grNotDetected afterwards
// and *graphdriver is set to it. Otherwise the drawing state is reset: full
// screen viewport with clipping, colour 15, SOLID_FILL 15, SOLID_LINE
// NORM_WIDTH, COPY_PUT, DEFAULT_FONT HORIZ_DIR 1, LEFT_TEXT TOP_TEXT, the
// palette of reset_palette, and the screen cleared to colour 0.
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
void closegraph();
// The last error code; reading it resets it to grOk.
int graphresult();
const char* grapherrormsg(int errorcode);
int getmaxx();
int getmaxy();
int getmaxcolor();
// Both clear to colour 0 and move the current position to (0, 0).
void cleardevice();
void clearviewport();

// ---- Viewport and current position ----
// setviewport moves the current position to (0, 0) of the new viewport. A
// viewport may reach past the screen (a frame dragged to the edge): output is
// still cut to the screen. One with its corners reversed is refused (grError).
void setviewport(int left, int top, int right, int bottom, int clip);
void getviewsettings(viewporttype* viewport);
void moveto(int x, int y);
void moverel(int dx, int dy);
int getx();
int gety();

// ---- Colours and styles ----
void setcolor(int color);
int getcolor();
// The standard 8x8 patterns, aligned to screen coordinates; pixels where the
// pattern has a 0 bit get colour 0. EMPTY_FILL fills with colour 0 whatever
// the colour given.
void setfillstyle(int pattern, int color);
void getfillsettings(fillsettingstype* fillinfo);
// 8 bytes, one per row, bit 7 leftmost; rows and columns aligned to screen
// coordinates. Selects USER_FILL.
void setfillpattern(const char* upattern, int color);
void getfillpattern(char* pattern);
// pattern is used only with USERBIT_LINE (bit 15 first); thickness is
// NORM_WIDTH or THICK_WIDTH.
// The pattern starts afresh with each line (each side of a rectangle) and
// runs along the line's major axis. THICK_WIDTH draws the line three pixels
// wide across its major axis.
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void getlinesettings(linesettingstype* lineinfo);
// COPY_PUT or XOR_PUT; other values are ignored.
void setwritemode(int mode);

// ---- Lines and shapes ----
void line(int x1, int y1, int x2, int y2);
// lineto and linerel draw from the current position and move it to the end.
void lineto(int x, int y);
void linerel(int dx, int dy);
// Each outline pixel is drawn once, so in XOR_PUT drawing it twice restores
// the screen.
void rectangle(int left, int top, int right, int bottom);
// Filled with the fill style, no outline.
void bar(int left, int top, int right, int bottom);
// Filled with the fill style, then outlined in the current colour and line
// style; depth > 0 adds the 3-D side (receding up and right at 45 degrees),
// topflag the top.
void bar3d(int left, int top, int right, int bottom, int depth, int topflag);
void putpixel(int x, int y, int color);
// The colour at (x, y), 0 outside the screen.
unsigned getpixel(int x, int y);
// Filled with the fill style, outlined in the current colour and line style.
// polypoints holds numpoints (x, y) pairs; the polygon is closed.
void fillpoly(int numpoints, const int* polypoints);
// Fills from the seed up to pixels of the border colour, with the fill style:
// 4-connected, bounded by the viewport.
void floodfill(int x, int y, int border);

// ---- Text ----
// DEFAULT_FONT: 8x8 bitmap, scaled by charsize (8 * charsize pixels a
// character, 8 * charsize high). SMALL_FONT: stroke font whose charsize 4 is
// its normal size (capitals 7 pixels high, textheight 8, characters 2 to 7
// pixels wide, the space 4); sizes 1..10 scale it by 1/3, 2/3, 3/4, 1, 4/3,
// 5/3, 2, 5/2, 3, 4; characters outside printable ASCII show as spaces. The
// other stroke font names draw with the same font. VERT_DIR turns
// the text 90 degrees counter-clockwise (it reads upwards).
void settextstyle(int font, int direction, int charsize);
void gettextsettings(textsettingstype* texttypeinfo);
// The text's box (textwidth by textheight, turned for VERT_DIR) is placed
// around the point: LEFT/TOP put its first column/row on it, RIGHT/BOTTOM
// its last, CENTER its middle. Text sets only the glyphs' ink, in the
// current colour, clipped like everything else.
void settextjustify(int horiz, int vert);
// Horizontal left-justified outtext advances the current position by textwidth.
void outtext(const char* textstring);
void outtextxy(int x, int y, const char* textstring);
int textwidth(const char* textstring);
int textheight(const char* textstring);

// ---- Images ----
// An image buffer records its width and height followed by the pixels.
// The header is two 32-bit ints. imagesize gives the bytes getimage writes
// for that rectangle at most.
unsigned imagesize(int left, int top, int right, int bottom);
// Both clip against the screen: nothing outside the screen is read or written.
// getimage keeps only the on-screen part and records its size (0x0 when none
// is on screen), so an image cut at the right or bottom edge goes back in
// place at the same position.
void getimage(int left, int top, int right, int bottom, void* bitmap);
// op is COPY_PUT, XOR_PUT, OR_PUT, AND_PUT or NOT_PUT (the inverted image).
void putimage(int left, int top, const void* bitmap, int op);

// ---- Palette ----
// Components 0 to 63. The framebuffer holds indices, so a palette change
// recolours what is already drawn.
void setrgbpalette(int colornum, int red, int green, int blue);
// Sets entry colornum to the standard EGA colour number color (0..63).
void setpalette(int colornum, int color);
