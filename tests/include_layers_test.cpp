// Every include goes down: each source file of the program sits on one
// floor, and a table of forbidden pairs is checked over the whole tree.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// The order matters: the rules for the base and the window procedures compare floors with >, so a
// higher value means a higher floor. OTHER comes last and therefore counts as above both of them.
enum Floor { PLATFORM, KERNEL, TOOLKIT, BASE, PROCEDURES, FILES_WINDOW, TOP, OTHER };

// Indexed by a Floor value, so it needs one entry for each enumerator, in the same order.
const char* const FLOOR_NAMES[] = {"platform",   "kernel",       "toolkit", "base",
                                   "procedures", "files window", "top",     "other"};

// The files of the two kernels: everything else in analysis/ and spectrum/
// is a window procedure.
const std::set<std::string> KERNEL_FILES = {"analysis/analysis_window", "analysis/fft",
                                            "analysis/fft_length",      "analysis/fht",
                                            "analysis/hartley",         "analysis/pair",
                                            "analysis/real_fft",        "analysis/twiddle",
                                            "spectrum/biquad_cascade",  "spectrum/biquad_file",
                                            "spectrum/filter_output",   "spectrum/filter_stream",
                                            "spectrum/wav_samples",     "spectrum/wav_writer"};

// The base of app/: everything else in app/ is a window procedure, the
// Files window or the top.
const std::set<std::string> BASE_FILES = {"app/messages",    "app/palette", "app/plot_axes",
                                          "app/rubber_band", "app/signal",  "app/spectrum_handoff",
                                          "app/wav_chunks",  "app/windows"};
// Names carry no extension, so a header and its .cpp file land on the same floor through one
// entry.
const std::set<std::string> FILES_WINDOW_FILES = {"app/files_window", "app/file_list",
                                                  "app/sound_programs"};
const std::set<std::string> TOP_FILES = {"app/layout", "app/program", "app/main"};

// A path without a dot comes back whole, because substr accepts npos as its length.
std::string without_extension(const std::string& path) { return path.substr(0, path.rfind('.')); }

// Without a slash the whole name is returned. A header included by its bare file name thus matches
// no known folder and ends up as OTHER.
std::string folder_of(const std::string& path) { return path.substr(0, path.find('/')); }

// Places a path by its text alone; the file need not exist. The folder decides first, then the
// tables split analysis/, spectrum/ and app/. For example "spectrum/wav_writer.cpp" has the stem
// "spectrum/wav_writer", which is listed, so it is KERNEL, while "spectrum/filter.cpp" is not
// listed and is PROCEDURES.
Floor floor_of(const std::string& path) {
    const std::string stem = without_extension(path);
    const std::string folder = folder_of(path);
    if (folder == "platform") return PLATFORM;
    if (folder == "toolkit") return TOOLKIT;
    if (folder == "analysis" || folder == "spectrum")
        return KERNEL_FILES.count(stem) ? KERNEL : PROCEDURES;
    if (folder == "app") {
        if (BASE_FILES.count(stem)) return BASE;
        if (FILES_WINDOW_FILES.count(stem)) return FILES_WINDOW;
        if (TOP_FILES.count(stem)) return TOP;
        // An unlisted file in app/ counts as a window procedure. A new base, Files window or top
        // file must be added to its table, or it is judged by the wrong rules.
        return PROCEDURES;
    }
    // Reached by tools/, tests/, bench/ and fuzz/, and by quoted headers from outside the listed
    // folders.
    return OTHER;
}

struct Include {
    std::string from;  // the including file, relative to the source folder
    std::string to;    // the included header, as written
};

// A pair that must not occur, and why.
struct ForbiddenPair {
    // Printed when a pair is found, so it is worded as the rule that was broken.
    const char* rule;
    // Returns true for a forbidden include. It is a plain function pointer, so the lambdas in the
    // table must not capture anything.
    bool (*matches)(const Include& include);
};

// Lets the kernel, toolkit and platform rules ignore quoted headers that belong to no floor, which
// would otherwise fail their "only includes" tests.
bool is_ours(const std::string& header) { return floor_of(header) != OTHER; }

// The rules are independent of each other, and one include may break several. In the tree test
// each broken rule is reported separately.
const ForbiddenPair FORBIDDEN[] = {
    {"only the top (and the tests, benchmarks and fuzz targets that build it) includes "
     "app/layout.h",
     [](const Include& i) {
         // Tests, benchmarks and fuzz targets share the floor OTHER with tools/, so they are
         // excused by folder name. A file in tools/ that includes this header is still caught.
         return i.to == "app/layout.h" && floor_of(i.from) != TOP && folder_of(i.from) != "tests" &&
                folder_of(i.from) != "bench" && folder_of(i.from) != "fuzz";
     }},
    {"a kernel includes only its own folder's kernel",
     [](const Include& i) {
         // Being a kernel is not enough; the folder must match too. "analysis/fht.cpp" including
         // "spectrum/wav_samples.h" is caught although both files are KERNEL.
         return floor_of(i.from) == KERNEL && is_ours(i.to) &&
                !(floor_of(i.to) == KERNEL && folder_of(i.to) == folder_of(i.from));
     }},
    {"the base includes no window procedure, Files window or top",
     [](const Include& i) { return floor_of(i.from) == BASE && floor_of(i.to) > BASE; }},
    {"a window procedure includes no other folder's procedures, nor anything above",
     [](const Include& i) {
         // Procedures may use each other within one folder. "spectrum/spectrum_params.cpp"
         // including "analysis/spectrogram_params.h" is caught by the folder comparison, while
         // "app/signal.h" passes because the base lies below.
         return floor_of(i.from) == PROCEDURES &&
                (floor_of(i.to) > PROCEDURES ||
                 (floor_of(i.to) == PROCEDURES && folder_of(i.to) != folder_of(i.from)));
     }},
    {"the Files window includes nothing of the top",
     [](const Include& i) { return floor_of(i.from) == FILES_WINDOW && floor_of(i.to) == TOP; }},
    {"the toolkit includes only itself and the platform",
     [](const Include& i) {
         return floor_of(i.from) == TOOLKIT && is_ours(i.to) && floor_of(i.to) != TOOLKIT &&
                floor_of(i.to) != PLATFORM;
     }},
    {"the platform includes only itself",
     [](const Include& i) {
         return floor_of(i.from) == PLATFORM && is_ours(i.to) && floor_of(i.to) != PLATFORM;
     }},
};

// Appends the .h and .cpp files directly inside one folder, as "folder/name"; it does not descend
// into subfolders. A folder that cannot be opened adds nothing and reports nothing.
void list_sources(const std::string& root, const std::string& folder,
                  std::vector<std::string>* out) {
    DIR* dir = opendir((root + "/" + folder).c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        // The length is tested first because size() is unsigned: for the entry "." the subtraction
        // would wrap round and compare would throw. It also skips files named just ".h" or ".cpp".
        if (name.size() > 2 && (name.compare(name.size() - 2, 2, ".h") == 0 ||
                                (name.size() > 4 && name.compare(name.size() - 4, 4, ".cpp") == 0)))
            out->push_back(folder + "/" + name);
    }
    closedir(dir);
}

// Collects the quoted includes that begin in the first column. Indented and angle-bracket includes
// are passed over, and a file that cannot be opened yields an empty list.
std::vector<Include> includes_of(const std::string& root, const std::string& file) {
    std::vector<Include> found;
    std::ifstream in(root + "/" + file);
    std::string line;
    const std::string prefix = "#include \"";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        // The search starts after the opening quote. For #include "app/signal.h" the prefix is 10
        // characters long and the closing quote is at index 22, so the 12 characters between them
        // are taken.
        std::string::size_type end = line.find('"', prefix.size());
        if (end != std::string::npos)
            found.push_back({file, line.substr(prefix.size(), end - prefix.size())});
    }
    return found;
}

std::vector<Include> every_include() {
    std::vector<std::string> files;
    // A new source folder has to be added here, or its includes are not checked.
    for (const char* folder :
         {"platform", "toolkit", "analysis", "spectrum", "app", "tools", "tests", "bench", "fuzz"})
        list_sources(SONOLYX_SOURCE_DIR, folder, &files);
    std::vector<Include> all;
    for (const std::string& file : files) {
        std::vector<Include> some = includes_of(SONOLYX_SOURCE_DIR, file);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

}  // namespace

TEST(IncludeLayers, NoForbiddenPairInTheTree) {
    std::vector<Include> all = every_include();
    // Without this guard a wrong source path would give an empty list, the loops below would check
    // nothing and the test would pass.
    ASSERT_GT(all.size(), 100u) << "the sources were not found under " << SONOLYX_SOURCE_DIR;
    for (const Include& include : all)
        for (const ForbiddenPair& pair : FORBIDDEN)
            EXPECT_FALSE(pair.matches(include))
                << include.from << " (" << FLOOR_NAMES[floor_of(include.from)] << ") includes "
                << include.to << " (" << FLOOR_NAMES[floor_of(include.to)] << "): " << pair.rule;
}

// The table itself, on pairs that must be caught and pairs that must pass.
TEST(IncludeLayers, TheTableCatchesEachKindOfUpwardInclude) {
    const struct {
        // These are only strings given to the rules, so the cases do not depend on what the named
        // files really include.
        Include include;
        bool forbidden;
    } cases[] = {
        {{"app/palette.cpp", "app/layout.h"}, true},
        {{"app/program.cpp", "app/layout.h"}, false},
        {{"analysis/fht.cpp", "app/windows.h"}, true},
        {{"spectrum/filter_stream.cpp", "app/signal.h"}, true},
        {{"spectrum/wav_writer.cpp", "spectrum/wav_samples.h"}, false},
        {{"analysis/fht.cpp", "spectrum/wav_samples.h"}, true},
        {{"app/signal.cpp", "spectrum/wav_samples.h"}, false},
        {{"app/wav_chunks.cpp", "analysis/spectrogram_params.h"}, true},
        {{"app/plot_axes.cpp", "app/files_window.h"}, true},
        {{"spectrum/filter.cpp", "app/signal.h"}, false},
        {{"spectrum/spectrum_params.cpp", "analysis/spectrogram_params.h"}, true},
        {{"app/files_window.cpp", "analysis/spectrogram_params.h"}, false},
        {{"toolkit/frames.cpp", "app/windows.h"}, true},
        {{"toolkit/frames.cpp", "platform/graphics.h"}, false},
        {{"platform/bgi_lines.cpp", "toolkit/draw.h"}, true},
    };
    for (const auto& c : cases) {
        // Set once a rule matches, whichever it is. A case states that a pair is forbidden, not
        // which rule must catch it.
        bool forbidden = false;
        for (const ForbiddenPair& pair : FORBIDDEN)
            forbidden = forbidden || pair.matches(c.include);
        EXPECT_EQ(c.forbidden, forbidden) << c.include.from << " -> " << c.include.to;
    }
}
