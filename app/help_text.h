// The text of the Help window, section by section.
#pragma once

#include <string>

enum HelpPlot { HELP_ALL_PLOTS, HELP_WAVEFORM, HELP_SPECTROGRAM, HELP_SPECTRUM };

// The keys and mouse actions of one plot (or of all three), the Files
// window's buttons and where files are looked for.
std::string help_text(HelpPlot plot);
