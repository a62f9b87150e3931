// Every include and every link goes down. Each folder is one library and
// sits on one floor (the table below); a library links only libraries on
// lower floors, and a file includes only headers of its own library or of
// one its library links, so the folders show the floors.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Bottom up. The codec and the kernels link nothing of ours but the codec,
// so they sit under the platform.
enum Floor { CODEC, KERNEL, PLATFORM, TOOLKIT, BASE, PROCEDURES, TOP, OTHER };

// Indexed by Floor, so the names must stay in the order of the enum, and a new floor needs an
// entry in both.
const char* const FLOOR_NAMES[] = {"codec", "kernel",     "platform", "toolkit",
                                   "base",  "procedures", "top",      "other"};

// Two folders may share a floor, as analysis and spectrum do, but then neither library may link
// the other.
struct FolderFloor {
    const char* folder;
    Floor floor;
};

// The longest folder that holds a file gives its floor.
const FolderFloor FOLDERS[] = {
    {"app/wav", CODEC},           {"analysis/kernel", KERNEL},
    {"spectrum/kernel", KERNEL},  {"platform", PLATFORM},
    {"toolkit", TOOLKIT},         {"app/base", BASE},
    {"app/waveform", PROCEDURES}, {"analysis", PROCEDURES},
    {"spectrum", PROCEDURES},     {"app", TOP},
};

// Returns an empty string for a path outside the table, such as one under tests.
std::string folder_of(const std::string& path) {
    std::string best;
    for (const FolderFloor& f : FOLDERS) {
        const std::string folder = f.folder;
        // The slash keeps "app" from matching a folder whose name merely starts with it. For
        // app/wav/wav_writer.cpp both "app" and "app/wav" match, and the longer one wins in
        // whatever order the table lists them.
        if (path.compare(0, folder.size() + 1, folder + "/") == 0 && folder.size() > best.size())
            best = folder;
    }
    return best;
}

// Takes an exact folder name from the table, not a file path. The empty string that folder_of
// gives for an unlisted path ends up as OTHER.
Floor floor_of_folder(const std::string& folder) {
    for (const FolderFloor& f : FOLDERS)
        if (folder == f.folder) return f.floor;
    return OTHER;
}

Floor floor_of(const std::string& path) { return floor_of_folder(folder_of(path)); }

// A path without a slash comes back whole, since substr then runs to the end.
std::string top_folder_of(const std::string& path) { return path.substr(0, path.find('/')); }

// The libraries of the floors' folders, read from their CMakeLists.txt: which
// folder defines each, and which of ours each links.
struct LinkGraph {
    std::map<std::string, std::string> folder_of_library;
    std::map<std::string, std::string> library_of_folder;
    // Keyed by the linking target. It holds outside libraries and programs too, so readers must
    // ask is_ours before looking up a folder.
    std::map<std::string, std::set<std::string>> links;
};

// Splits what stands between the parentheses at white space: "target_link_libraries(a PUBLIC b)"
// gives a, PUBLIC and b. The text must contain the call.
std::vector<std::string> words_after(const std::string& text, const std::string& call) {
    std::vector<std::string> words;
    std::string::size_type open = text.find('(', text.find(call));
    std::string::size_type close = text.find(')', open);
    std::istringstream in(text.substr(open + 1, close - open - 1));
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Works line by line, so a command is recognised where it starts a line, and its arguments are
// taken from that same line. A folder without a CMakeLists.txt adds nothing to the graph.
LinkGraph read_link_graph(const std::string& root) {
    LinkGraph graph;
    for (const FolderFloor& f : FOLDERS) {
        std::ifstream in(root + "/" + f.folder + "/CMakeLists.txt");
        for (std::string line; std::getline(in, line);) {
            if (line.compare(0, 12, "add_library(") == 0) {
                const std::string name = words_after(line, "add_library").at(0);
                graph.folder_of_library[name] = f.folder;
                graph.library_of_folder[f.folder] = name;
            } else if (line.compare(0, 22, "target_link_libraries(") == 0) {
                std::vector<std::string> words = words_after(line, "target_link_libraries");
                // Word 0 is the target itself. PUBLIC and PRIVATE are dropped, so both kinds of
                // link count alike; repeated calls for one target add to the same set.
                for (size_t i = 1; i < words.size(); ++i)
                    if (words[i] != "PUBLIC" && words[i] != "PRIVATE")
                        graph.links[words[0]].insert(words[i]);
            }
        }
    }
    return graph;
}

bool is_ours(const LinkGraph& graph, const std::string& library) {
    return graph.folder_of_library.count(library) != 0;
}

// Whether a link from one library to another points down the floors.
bool link_goes_down(const LinkGraph& graph, const std::string& from, const std::string& to) {
    // Strictly lower, so a link within one floor fails as well. Both libraries must be ours, or
    // at() throws.
    return floor_of_folder(graph.folder_of_library.at(to)) <
           floor_of_folder(graph.folder_of_library.at(from));
}

// Follows links depth first, so a library reaches itself and whatever its links lead to, directly
// or through others of ours. It keeps no record of visited libraries and relies on the links
// having no cycle, which strictly downward links guarantee.
bool reaches(const LinkGraph& graph, const std::string& from, const std::string& to) {
    if (from == to) return true;
    auto found = graph.links.find(from);
    if (found == graph.links.end()) return false;
    for (const std::string& next : found->second)
        if (is_ours(graph, next) && reaches(graph, next, to)) return true;
    return false;
}

struct Include {
    std::string from;  // the including file, relative to the source folder
    std::string to;    // the included header, as written
};

// Why an include is forbidden, or nullptr when it is not.
const char* forbidden_because(const LinkGraph& graph, const Include& i) {
    const std::string from_folder = top_folder_of(i.from);
    // Tested before the OTHER exemption below, which would otherwise let a file under tools
    // include this header.
    if (i.to == "app/layout.h" && floor_of(i.from) != TOP && from_folder != "tests" &&
        from_folder != "bench" && from_folder != "fuzz")
        return "only the top (and the tests, benchmarks and fuzz targets that build it) includes "
               "app/layout.h";
    // Files and headers outside the table are free of the floor rule. Returning here also protects
    // the at() calls below, which would throw for the empty folder name.
    if (floor_of(i.from) == OTHER || floor_of(i.to) == OTHER) return nullptr;
    const std::string& from = graph.library_of_folder.at(folder_of(i.from));
    const std::string& to = graph.library_of_folder.at(folder_of(i.to));
    // The links decide this and not the floors: a header on a lower floor is still forbidden when
    // no chain of links leads to its library.
    if (!reaches(graph, from, to))
        return "a file includes only its own library's headers and those of a library it links";
    return nullptr;
}

// Appends paths relative to root, going down into subfolders. A folder that cannot be opened adds
// nothing.
void list_sources(const std::string& root, const std::string& folder,
                  std::vector<std::string>* out) {
    DIR* dir = opendir((root + "/" + folder).c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        // Following these two entries would make the recursion loop.
        if (name == "." || name == "..") continue;
        if (entry->d_type == DT_DIR) {
            // In the branch below, the length checks come before the subtractions, which would
            // wrap around for a shorter name.
            list_sources(root, folder + "/" + name, out);
        } else if (name.size() > 2 &&
                   (name.compare(name.size() - 2, 2, ".h") == 0 ||
                    (name.size() > 4 && name.compare(name.size() - 4, 4, ".cpp") == 0))) {
            out->push_back(folder + "/" + name);
        }
    }
    closedir(dir);
}

// Matches lines that begin with exactly this prefix, so includes in angle brackets are left out.
std::vector<Include> includes_of(const std::string& root, const std::string& file) {
    std::vector<Include> found;
    std::ifstream in(root + "/" + file);
    std::string line;
    const std::string prefix = "#include \"";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        // The search starts past the opening quote, so it finds the closing one.
        std::string::size_type end = line.find('"', prefix.size());
        if (end != std::string::npos)
            found.push_back({file, line.substr(prefix.size(), end - prefix.size())});
    }
    return found;
}

std::vector<Include> every_include() {
    std::vector<std::string> files;
    // Nested folders such as app/wav are reached by recursion; listing them here would count their
    // files twice.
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

TEST(IncludeLayers, EveryFloorFolderIsOneLibrary) {
    const LinkGraph graph = read_link_graph(SONOLYX_SOURCE_DIR);
    // forbidden_because looks up a library for each folder in the table and would throw if one
    // were missing.
    for (const FolderFloor& f : FOLDERS)
        EXPECT_EQ(1u, graph.library_of_folder.count(f.folder))
            << f.folder << "/CMakeLists.txt defines no library";
}

TEST(IncludeLayers, EveryLinkGoesDown) {
    const LinkGraph graph = read_link_graph(SONOLYX_SOURCE_DIR);
    // With an empty graph the loop below would pass without checking anything.
    ASSERT_GE(graph.links.size(), 8u)
        << "the libraries were not found under " << SONOLYX_SOURCE_DIR;
    for (const auto& [library, linked] : graph.links) {
        if (!is_ours(graph, library)) continue;  // the programs
        for (const std::string& to : linked) {
            if (!is_ours(graph, to)) continue;
            EXPECT_TRUE(link_goes_down(graph, library, to))
                << library << " ("
                << FLOOR_NAMES[floor_of_folder(graph.folder_of_library.at(library))] << ") links "
                << to << " (" << FLOOR_NAMES[floor_of_folder(graph.folder_of_library.at(to))]
                << ")";
        }
    }
}

TEST(IncludeLayers, NoForbiddenIncludeInTheTree) {
    const LinkGraph graph = read_link_graph(SONOLYX_SOURCE_DIR);
    std::vector<Include> all = every_include();
    // Guards against a wrong source folder, where no includes would be found and the test would
    // pass.
    ASSERT_GT(all.size(), 100u) << "the sources were not found under " << SONOLYX_SOURCE_DIR;
    for (const Include& include : all) {
        const char* why = forbidden_because(graph, include);
        // The message is built only on failure, so why is not null when it is streamed.
        EXPECT_EQ(nullptr, why) << include.from << " (" << FLOOR_NAMES[floor_of(include.from)]
                                << ") includes " << include.to << " ("
                                << FLOOR_NAMES[floor_of(include.to)] << "): " << why;
    }
}

// The rules themselves, on includes that must be caught and ones that must pass.
TEST(IncludeLayers, TheRulesCatchEachKindOfUpwardInclude) {
    // The rules look at paths and the tree's real links, and open none of the files named here.
    const LinkGraph graph = read_link_graph(SONOLYX_SOURCE_DIR);
    const struct {
        Include include;
        bool forbidden;
    } cases[] = {
        {{"app/base/palette.cpp", "app/layout.h"}, true},
        {{"app/program.cpp", "app/layout.h"}, false},
        {{"tests/items_test.cpp", "app/layout.h"}, false},
        {{"analysis/kernel/fht.cpp", "app/base/windows.h"}, true},
        {{"spectrum/kernel/filter_stream.cpp", "app/base/signal.h"}, true},
        {{"spectrum/kernel/filter_stream.cpp", "app/wav/wav_samples.h"}, false},
        {{"app/wav/wav_writer.cpp", "app/wav/wav_samples.h"}, false},
        {{"app/wav/wav_writer.cpp", "spectrum/kernel/filter_output.h"}, true},
        {{"analysis/kernel/fht.cpp", "app/wav/vector_width.h"}, false},
        {{"platform/bgi_lines.cpp", "app/wav/wav_samples.h"}, true},
        {{"analysis/kernel/fht.cpp", "platform/graphics.h"}, true},
        {{"app/base/signal.cpp", "app/wav/wav_samples.h"}, false},
        {{"app/base/wav_chunks.cpp", "analysis/spectrogram_params.h"}, true},
        {{"app/base/plot_axes.cpp", "app/files_window.h"}, true},
        {{"app/base/plot_axes.cpp", "app/waveform/waveform.h"}, true},
        {{"spectrum/filter.cpp", "app/base/signal.h"}, false},
        {{"spectrum/spectrum_params.cpp", "analysis/spectrogram_params.h"}, true},
        {{"analysis/spectrogram.cpp", "app/waveform/waveform_params.h"}, true},
        {{"app/files_window.cpp", "analysis/spectrogram_params.h"}, false},
        {{"toolkit/frames.cpp", "app/base/windows.h"}, true},
        {{"toolkit/frames.cpp", "platform/graphics.h"}, false},
        {{"platform/bgi_lines.cpp", "toolkit/draw.h"}, true},
    };
    // Comparing with nullptr reduces the reason to yes or no, so the table does not depend on the
    // wording.
    for (const auto& c : cases)
        EXPECT_EQ(c.forbidden, forbidden_because(graph, c.include) != nullptr)
            << c.include.from << " -> " << c.include.to;
}

// Planted links, each checked against the floors of the tree's own libraries.
TEST(IncludeLayers, TheFloorsCatchEachKindOfUpwardLink) {
    // The names must be libraries the tree defines, but the links need not exist, since only
    // floors are compared. For example, spectrum_kernel to app_wav goes from KERNEL down to CODEC
    // and passes, while analysis_procedures to spectrum_procedures stays on one floor and fails.
    const LinkGraph graph = read_link_graph(SONOLYX_SOURCE_DIR);
    const struct {
        const char* from;
        const char* to;
        bool goes_down;
    } cases[] = {
        {"app_base", "toolkit", true},
        {"spectrum_kernel", "app_wav", true},
        {"app", "analysis_procedures", true},
        {"toolkit", "app_base", false},
        {"analysis_kernel", "platform", false},
        {"spectrum_kernel", "app_base", false},
        {"app_wav", "spectrum_kernel", false},
        {"analysis_procedures", "spectrum_procedures", false},
        {"app_waveform", "app", false},
        {"platform", "toolkit", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.goes_down, link_goes_down(graph, c.from, c.to)) << c.from << " -> " << c.to;
}
