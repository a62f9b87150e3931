// One line a key or action; a tab puts the effect in its column.
#include "app/help_text.h"

// align_effects in help_window.cpp cuts a line at its first tab and puts in the tabs needed to
// reach pixel 120, so one tab a line is enough here. A key that ends at pixel 50 gets two,
// stopping at 80 and then 120; one that ends at 120 or beyond has its effect pushed to the next
// stop. A heading, having no tab, passes unchanged.
static const char* const GENERAL =
    "Anywhere\n"
    "  F1\tthis help (of the plot under the pointer); Esc closes it\n"
    "  Ctrl+S\tsave the screen as sonolyx-NNNN.png (also Options, Save screen)\n"
    "  right button\tthe Options menu: every window, Quit\n"
    "  middle, Shift+left\tclose a window\n"
    "  left button\tpress buttons, edit fields, move or resize windows\n"
    "  drop a WAV file\ton the window: it is read, as with Read\n"
    "  the wheel\tscrolls this help and the Messages window 3 lines a notch\n"
    "  G over a plot\tgrid lines on or off (all plots)\n"
    "\n";

// Shares several keys with the spectrogram's section but no text: a change to what C or S does has
// to be written in both.
static const char* const WAVEFORM =
    "Waveform (Apply in Waveform Parameters draws it)\n"
    "  Space\tthe sample (or time) and the value under the pointer\n"
    "  A, R\thalve or double the stretch shown\n"
    "  < > (or , .)\tmove the stretch back or on by a quarter\n"
    "  + -\thalve or double the amplitude range, keeping its bottom\n"
    "  Up, Down\tmove the amplitude range\n"
    "  C\tthe mix of the channels, then each channel in turn\n"
    "  S, middle button\tthe spectrum of the block under the pointer\n"
    "  W\twrite the samples shown as waveform-NNNN.csv (Esc stops)\n"
    "  drag right and down\tenlarge the rectangle\n"
    "  wheel\tzoom in (up) or out by 2 at the pointer\n"
    "  Shift+wheel\tmove the stretch back (up) or on\n"
    "  Ctrl+wheel\tzoom the amplitude range at the pointer\n"
    "  Z\tthe whole file at full scale\n"
    "  Backspace\tthe view before the last change\n"
    "\n";

// Shown alone when F1 is pressed over the Spectrogram window itself; over its parameter window
// plot_of finds no plot, and the three plot sections come together.
static const char* const SPECTROGRAM =
    "Spectrogram (Apply in Spectrogram parameters draws it)\n"
    "  Space\tthe time and frequency under the pointer\n"
    "  A, R\thalve or double the stretch shown\n"
    "  < > (or , .)\tmove the stretch back or on by a quarter\n"
    "  + -\thalve or double the frequency range, keeping its bottom\n"
    "  Up, Down\tmove the frequency range by a quarter\n"
    "  C\tthe mix of the channels, then each channel in turn\n"
    "  S, middle button\tthe spectrum of the block under the pointer\n"
    "  W\twrite the columns shown as spectrogram-NNNN.csv (Esc stops)\n"
    "  drag right and down\tzoom in time and frequency\n"
    "  wheel\tzoom in (up) or out by 2 at the pointer\n"
    "  Shift+wheel\tmove the stretch back (up) or on\n"
    "  Ctrl+wheel\tzoom the frequency range at the pointer\n"
    "  Z\tthe whole file, 0 Hz to half the rate\n"
    "  Backspace\tthe view before the last change\n"
    "  any key\tstops a long paint\n"
    "\n";

// The first tab of a line is the column mark, so a second pair of keys, such as { }, is written
// inside the effect of the first.
static const char* const SPECTRUM =
    "Spectrum (Plot in Spectrum parameters draws it)\n"
    "  Space\tthe frequency and magnitude under the pointer\n"
    "  + -\tzoom in or out on the magnitudes\n"
    "  Up, Down\tmove the magnitude range\n"
    "  A, R\thalve or double the frequency span\n"
    "  < > (or , .)\tmove the frequency range by a quarter\n"
    "  [ ]\tmove the block by the Shift step; { } by one sample\n"
    "  W\twrite the block's spectrum as spectrum-NNNN.csv\n"
    "  drag right and down\tzoom into the rectangle\n"
    "  wheel\tzoom the frequencies at the pointer\n"
    "  Shift+wheel\tmove the frequency range by a quarter\n"
    "  Ctrl+wheel\tzoom the magnitudes at the pointer\n"
    "  Z\tall frequencies, 0 Hz to half the rate\n"
    "  Backspace\tthe view before the last change\n"
    "\n";

// Two sections in one string, added whatever the plot. A key of two blanks before the tab carries
// on the effect of the line above in the same column.
static const char* const FILES =
    "Files window\n"
    "  File name\tthe current file; click, type, Enter\n"
    "  Read\treport the file's chunks; open the parameter windows\n"
    "  Record\tthe Sound Recording window\n"
    "  Play\tplay the file (Esc stops)\n"
    "  Mask\tthe names listed below, such as ../sounds/*.wav\n"
    "  the list\tclick a name to put it into File name;\n"
    "  \tthe wheel, PgUp and PgDn scroll a long list\n"
    "\n"
    "Messages window\n"
    "  W\twrite its text as messages-NNNN.txt\n"
    "\n";

// Running text without tabs: align_effects passes it through and wraps nothing, so its lines are
// broken by hand.
static const char* const WHERE =
    "Where files are\n"
    "  Every name without a path is taken in the current folder: the one\n"
    "  Sonolyx was started in, or the folder of a file given on its command\n"
    "  line. Mask lists other folders, such as ../sounds/*.wav.\n"
    "  Saved screens and written numbers go into the current folder.\n"
    "  The filter file, the filter's output and the palette sonolyx.xpl are\n"
    "  taken in the folder Sonolyx was started in; without a filter file or\n"
    "  palette there, the installed ones. Play and Record: the programs in\n"
    "  the folder SOUND names, else the installed ones.\n";

// HELP_SPECTRUM, for example, gives GENERAL, SPECTRUM, FILES and WHERE. Each section but the last
// ends in an empty line, so they join without a separator.
std::string help_text(HelpPlot plot) {
    std::string text = GENERAL;
    // HELP_ALL_PLOTS passes the three tests and gives the longest text; the Help window sets its
    // text capacity to 8000, which longer sections have to respect.
    if (plot == HELP_ALL_PLOTS || plot == HELP_WAVEFORM) text += WAVEFORM;
    if (plot == HELP_ALL_PLOTS || plot == HELP_SPECTROGRAM) text += SPECTROGRAM;
    if (plot == HELP_ALL_PLOTS || plot == HELP_SPECTRUM) text += SPECTRUM;
    text += FILES;
    text += WHERE;
    return text;
}
