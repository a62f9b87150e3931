// DOS directory search over a Linux directory. The mask's directory part
// ends at its last '/'; a backslash is an ordinary character of a name, as
// it is to the file system. The whole listing is read and sorted at
// findfirst, so the order does not depend on the file system.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace {
struct Entry {
    std::string name;
    int attributes;
    long size;
};

struct Search {
    std::vector<Entry> entries;
    size_t next;
};
}  // namespace

// Searches in progress. A search is used only when its ffblk points at one
// of these, so a stale or uninitialised ffblk is never followed; the oldest
// is released when too many are left unfinished.
enum { MAX_SEARCHES = 8 };
static Search* searches[MAX_SEARCHES];

static bool is_live(const Search* search) {
    if (!search) return false;
    for (Search* s : searches)
        if (s == search) return true;
    return false;
}

static void release(Search* search) {
    for (Search*& s : searches)
        if (s == search) s = nullptr;
    delete search;
}

static void keep(Search* search) {
    for (Search*& s : searches)
        if (!s) {
            s = search;
            return;
        }
    release(searches[0]);
    std::memmove(searches, searches + 1, (MAX_SEARCHES - 1) * sizeof(Search*));
    searches[MAX_SEARCHES - 1] = search;
}

static bool same_letter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// '*' any run of characters, '?' any one, letters without regard to case.
// On a mismatch only the last '*' takes one more character, which keeps
// the time within mask length x name length.
static bool matches(const char* mask, const char* name) {
    const char* star = nullptr;
    const char* star_name = nullptr;
    while (*name) {
        if (*mask == '*') {
            star = mask++;
            star_name = name;
        } else if (*mask && (*mask == '?' || same_letter(*mask, *name))) {
            mask++;
            name++;
        } else if (star) {
            mask = star + 1;
            name = ++star_name;
        } else {
            return false;
        }
    }
    while (*mask == '*') mask++;
    return *mask == '\0';
}

// As on DOS, "NAME.*" also takes a name without an extension.
static bool mask_matches(const std::string& mask, const char* name) {
    if (matches(mask.c_str(), name)) return true;
    size_t n = mask.size();
    if (n >= 2 && mask.compare(n - 2, 2, ".*") == 0 && !std::strchr(name, '.'))
        return matches(mask.substr(0, n - 2).c_str(), name);
    return false;
}

static bool entry_before(const Entry& a, const Entry& b) {
    int folded = strcasecmp(a.name.c_str(), b.name.c_str());
    return folded != 0 ? folded < 0 : a.name < b.name;
}

// The DOS attributes of a directory entry; false for entries that are
// neither files nor directories, or that cannot be examined.
static bool entry_attributes(int dir_fd, const char* name, Entry* entry) {
    struct stat info;
    if (fstatat(dir_fd, name, &info, 0) != 0) return false;
    if (S_ISDIR(info.st_mode))
        entry->attributes = FA_DIREC;
    else if (S_ISREG(info.st_mode))
        entry->attributes = FA_ARCH;
    else
        return false;
    if (faccessat(dir_fd, name, W_OK, 0) != 0) entry->attributes |= FA_RDONLY;
    if (name[0] == '.') entry->attributes |= FA_HIDDEN;
    entry->size = S_ISREG(info.st_mode) ? static_cast<long>(info.st_size) : 0;
    return true;
}

static Search* list_directory(const std::string& directory, const std::string& mask,
                              int attributes) {
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return nullptr;
    Search* search = new Search{{}, 0};
    while (dirent* d = readdir(dir)) {
        const char* name = d->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (!mask_matches(mask, name)) continue;
        Entry entry{name, 0, 0};
        if (!entry_attributes(dirfd(dir), name, &entry)) continue;
        // Dot files are hidden, directories are asked for, as on DOS.
        if ((entry.attributes & FA_HIDDEN) && !(attributes & FA_HIDDEN)) continue;
        if ((entry.attributes & FA_DIREC) && !(attributes & FA_DIREC)) continue;
        search->entries.push_back(entry);
    }
    closedir(dir);
    std::sort(search->entries.begin(), search->entries.end(), entry_before);
    return search;
}

static void fill(ffblk* found, const Entry& entry) {
    size_t length = std::min(entry.name.size(), sizeof found->ff_name - 1);
    std::memcpy(found->ff_name, entry.name.data(), length);
    found->ff_name[length] = '\0';
    found->ff_attrib = entry.attributes;
    found->ff_fsize = entry.size;
}

int findfirst(const char* mask, ffblk* found, int attributes) {
    // A search this ffblk still holds is over.
    if (is_live(static_cast<Search*>(found->ff_search)))
        release(static_cast<Search*>(found->ff_search));
    found->ff_search = nullptr;
    if (!mask) return -1;
    std::string text = mask;
    size_t slash = text.rfind('/');
    std::string directory = slash == std::string::npos ? "" : text.substr(0, slash + 1);
    std::string name_mask = slash == std::string::npos ? text : text.substr(slash + 1);
    if (name_mask.empty()) return -1;
    Search* search = list_directory(directory, name_mask, attributes);
    if (!search) return -1;
    if (search->entries.empty()) {
        delete search;
        return -1;
    }
    keep(search);
    found->ff_search = search;
    return findnext(found);
}

int findnext(ffblk* found) {
    Search* search = static_cast<Search*>(found->ff_search);
    if (!is_live(search)) {
        found->ff_search = nullptr;
        return -1;
    }
    if (search->next >= search->entries.size()) {
        findclose(found);
        return -1;
    }
    fill(found, search->entries[search->next++]);
    // Release the search as soon as it has given its last entry.
    if (search->next >= search->entries.size()) findclose(found);
    return 0;
}

void findclose(ffblk* found) {
    Search* search = static_cast<Search*>(found->ff_search);
    if (is_live(search)) release(search);
    found->ff_search = nullptr;
}

// Copies at most size - 1 characters and ends the copy, when out is given.
static void copy_part(char* out, size_t size, const char* from, size_t length) {
    if (!out) return;
    length = std::min(length, size - 1);
    std::memcpy(out, from, length);
    out[length] = '\0';
}

int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext) {
    if (!path) path = "";
    const char* slash = std::strrchr(path, '/');
    const char* base = slash ? slash + 1 : path;
    // A leading dot belongs to the name: ".profile" has no extension.
    const char* dot = std::strrchr(base, '.');
    if (dot == base) dot = nullptr;
    const char* end = base + std::strlen(base);
    const char* name_end = dot ? dot : end;
    copy_part(drive, MAXDRIVE, "", 0);
    copy_part(dir, MAXDIR, path, static_cast<size_t>(base - path));
    copy_part(name, MAXFILE, base, static_cast<size_t>(name_end - base));
    copy_part(ext, MAXEXT, name_end, static_cast<size_t>(end - name_end));
    int flags = 0;
    if (std::strpbrk(path, "*?")) flags |= FNS_WILDCARDS;
    if (dot) flags |= FNS_EXTENSION;
    if (name_end > base) flags |= FNS_FILENAME;
    if (base > path) flags |= FNS_DIRECTORY;
    return flags;
}
