// The filter's output file over POSIX calls: an unnamed file linked in on
// commit where the file system has O_TMPFILE, a named one renamed into place
// elsewhere.
#include "spectrum/kernel/filter_output.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

enum { MAX_LINK_HOPS = 40, NAME_ATTEMPTS = 100 };

// The folder part of a path ("." when it has none), for lstat.
static void folder_of(const char* path, char folder[OUTPUT_PATH_SIZE]) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        std::strcpy(folder, ".");
        return;
    }
    size_t length = slash == path ? 1 : (size_t)(slash - path);
    std::memcpy(folder, path, length);
    folder[length] = '\0';
}

// The kernel's rule for links in shared folders, which it can't apply here
// because it never follows the link itself: in a sticky folder that anyone
// may write in (/tmp), a link is followed only when it belongs to us or to
// the folder's owner. Another user's link there could lead anywhere.
static bool may_follow(const char* link, const struct stat& link_info) {
    if (link_info.st_uid == geteuid()) return true;
    char folder[OUTPUT_PATH_SIZE];
    folder_of(link, folder);
    struct stat info;
    if (lstat(folder, &info) != 0) return false;
    bool shared = (info.st_mode & S_ISVTX) && (info.st_mode & S_IWOTH);
    return !shared || link_info.st_uid == info.st_uid;
}

// Follows the symbolic links of the last component of `path` (relative ones
// from the folder of the link) into `resolved`; the name itself when it is
// no link or does not exist. OUTPUT_CANT_OPEN for a loop or a name too
// long, OUTPUT_SHARED_LINK for a link we must not follow.
static FilterOutputStatus follow_links(const char* path, char resolved[OUTPUT_PATH_SIZE]) {
    size_t length = std::strlen(path);
    if (length == 0 || length >= OUTPUT_PATH_SIZE) return OUTPUT_CANT_OPEN;
    std::memcpy(resolved, path, length + 1);
    for (int hop = 0; hop < MAX_LINK_HOPS; hop++) {
        struct stat info;
        if (lstat(resolved, &info) != 0 || !S_ISLNK(info.st_mode)) return OUTPUT_OPEN;
        if (!may_follow(resolved, info)) return OUTPUT_SHARED_LINK;
        char target[OUTPUT_PATH_SIZE];
        ssize_t got = readlink(resolved, target, sizeof target - 1);
        if (got <= 0 || got >= (ssize_t)sizeof target - 1) return OUTPUT_CANT_OPEN;
        target[got] = '\0';
        // A relative target is taken from the folder that holds the link.
        const char* slash = std::strrchr(resolved, '/');
        size_t keep = target[0] == '/' || !slash ? 0 : (size_t)(slash - resolved) + 1;
        if (keep + (size_t)got >= OUTPUT_PATH_SIZE) return OUTPUT_CANT_OPEN;
        std::memcpy(resolved + keep, target, (size_t)got + 1);
    }
    return OUTPUT_CANT_OPEN;
}

// ---- The named file being written, removed by a signal that ends us ----

static const char* program_name = "sonolyx";
static volatile sig_atomic_t unfinished = 0;
static int unfinished_folder = -1;
static char unfinished_name[NAME_MAX + 1];

void set_output_program_name(const char* name) { program_name = name; }

static void note_unfinished(int folder, const char* name) {
    unfinished = 0;
    unfinished_folder = folder;
    std::snprintf(unfinished_name, sizeof unfinished_name, "%s", name);
    unfinished = 1;
}

static void forget_unfinished() { unfinished = 0; }

void remove_unfinished_output() {
    if (unfinished) unlinkat(unfinished_folder, unfinished_name, 0);
    unfinished = 0;
}

// The name of a file being written beside `name`: a dot file that says
// whose it is, ".<name>.<program>-XXXXXX", the name cut to fit.
static void beside_name(const char* name, char* out, size_t size) {
    std::snprintf(out, size, ".%.200s.%.30s-XXXXXX", name, program_name);
}

static mode_t creation_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Whether the folder's file system has `bytes` free for us. A file system
// that reports no size at all is given the benefit of the doubt.
static bool room_for(int folder, unsigned long long bytes) {
    struct statvfs space;
    if (fstatvfs(folder, &space) != 0 || space.f_blocks == 0) return true;
    return (unsigned long long)space.f_bavail * space.f_frsize >= bytes;
}

// Linking an unnamed file in goes through /proc/self/fd; without /proc
// the named file is used.
static int create_unnamed(int folder, mode_t mode) {
    if (access("/proc/self/fd", X_OK) != 0) return -1;
    return openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

static int create_named(FilterOutput* output) {
    char name[NAME_MAX + 1];
    beside_name(output->path + output->name_at, name, sizeof name);
    size_t folder_length = (size_t)output->name_at, length = std::strlen(name);
    if (folder_length + length + 1 > OUTPUT_PATH_SIZE) return -1;
    std::memcpy(output->temp_path, output->path, folder_length);
    std::memcpy(output->temp_path + folder_length, name, length + 1);
    int fd = mkostemp(output->temp_path, O_CLOEXEC);
    if (fd < 0) {
        output->temp_path[0] = '\0';
        return -1;
    }
    note_unfinished(output->folder, output->temp_path + folder_length);
    return fd;
}

// The new file takes the old one's owner and group where we may give them
// (failing that, just its group), then its permissions.
static bool give_attributes(int fd, const struct stat* old, mode_t mode) {
    if (old && (old->st_uid != geteuid() || old->st_gid != getegid()) &&
        fchown(fd, old->st_uid, old->st_gid) != 0 && old->st_gid != getegid()) {
        int ignored = fchown(fd, (uid_t)-1, old->st_gid);
        (void)ignored;  // not a member of that group: the file keeps ours
    }
    return fchmod(fd, mode) == 0;
}

// A folder we may write in but not list still takes the file: it is then
// held by an O_PATH descriptor, which can't be synced.
static int open_folder(const char* path) {
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

static void close_folder(FilterOutput* output) {
    if (output->folder >= 0) close(output->folder);
    output->folder = -1;
}

FilterOutputStatus open_filter_output(FilterOutput* output, const char* path,
                                      unsigned long long bytes) {
    output->stream = nullptr;
    output->folder = -1;
    output->unnamed = false;
    output->temp_path[0] = '\0';
    output->path[0] = '\0';
    output->name_at = 0;
    FilterOutputStatus followed = follow_links(path, output->path);
    if (followed != OUTPUT_OPEN) return followed;

    // Refuse what opening the name for writing would refuse (a folder, a
    // file we may not write) and what must not be replaced by a file.
    struct stat old;
    bool exists = stat(output->path, &old) == 0;
    if (!exists && errno != ENOENT) return OUTPUT_CANT_OPEN;
    if (exists && S_ISDIR(old.st_mode)) return OUTPUT_CANT_OPEN;
    if (exists && !S_ISREG(old.st_mode)) return OUTPUT_NOT_REGULAR;
    if (exists && access(output->path, W_OK) != 0) return OUTPUT_CANT_OPEN;

    char* slash = std::strrchr(output->path, '/');
    output->name_at = slash ? (int)(slash + 1 - output->path) : 0;
    if (output->path[output->name_at] == '\0') return OUTPUT_CANT_OPEN;
    if (!slash) {
        output->folder = open_folder(".");
    } else if (slash == output->path) {
        output->folder = open_folder("/");
    } else {
        *slash = '\0';
        output->folder = open_folder(output->path);
        *slash = '/';
    }
    if (output->folder < 0) return OUTPUT_CANT_OPEN;
    if (!room_for(output->folder, bytes)) {
        close_folder(output);
        return OUTPUT_NO_ROOM;
    }

    // Permission bits only: a set-user-ID bit is not handed to new contents.
    mode_t mode = exists ? old.st_mode & 0777 : creation_mode();
    int fd = create_unnamed(output->folder, mode);
    output->unnamed = fd >= 0;
    if (fd < 0) fd = create_named(output);
    if (fd >= 0 && give_attributes(fd, exists ? &old : nullptr, mode) &&
        (output->stream = fdopen(fd, "wb")))
        return OUTPUT_OPEN;
    if (fd >= 0) close(fd);
    if (output->temp_path[0]) unlink(output->temp_path);
    forget_unfinished();
    output->temp_path[0] = '\0';
    close_folder(output);
    return OUTPUT_CANT_OPEN;
}

// A name for the moment between linking the unnamed file and renaming it
// over the old one: the dot name beside it, its X's made letters.
static void link_name(const char* name, unsigned seed, char* out, size_t size) {
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    beside_name(name, out, size);
    char* tail = out + std::strlen(out) - 6;
    for (int i = 0; i < 6; i++) {
        seed = seed * 1103515245u + 12345u;
        tail[i] = LETTERS[(seed >> 16) % (sizeof LETTERS - 1)];
    }
}

// Gives the unnamed file (open as fd) its final name. A new name is one
// link; an old file under that name is replaced by a link beside it renamed
// over it, so the name always leads to a whole file.
static bool link_unnamed(FilterOutput* output, int fd) {
    const char* name = output->path + output->name_at;
    char proc_path[64];
    std::snprintf(proc_path, sizeof proc_path, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, proc_path, output->folder, name, AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
    unsigned seed = (unsigned)getpid() ^ (unsigned)time(nullptr) ^ (unsigned)fd << 20;
    for (int attempt = 0; attempt < NAME_ATTEMPTS; attempt++) {
        char temp[NAME_MAX + 1];
        link_name(name, seed + (unsigned)attempt * 7919u, temp, sizeof temp);
        if (linkat(AT_FDCWD, proc_path, output->folder, temp, AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        note_unfinished(output->folder, temp);
        bool renamed = renameat(output->folder, temp, output->folder, name) == 0;
        if (!renamed) unlinkat(output->folder, temp, 0);
        forget_unfinished();
        return renamed;
    }
    return false;
}

bool commit_filter_output(FilterOutput* output) {
    FILE* stream = output->stream;
    output->stream = nullptr;
    bool ok = std::fflush(stream) == 0 && !std::ferror(stream) && fsync(fileno(stream)) == 0;
    // The unnamed file is linked through a descriptor of its own, so the
    // stream's close is checked before the file gets a name.
    int fd = -1;
    if (ok && output->unnamed) ok = (fd = fcntl(fileno(stream), F_DUPFD_CLOEXEC, 0)) >= 0;
    ok = std::fclose(stream) == 0 && ok;
    if (ok)
        ok = output->unnamed ? link_unnamed(output, fd)
                             : std::rename(output->temp_path, output->path) == 0;
    if (fd >= 0) close(fd);
    if (!ok && !output->unnamed) unlink(output->temp_path);
    forget_unfinished();
    // The new name itself must reach the disk too; a file system that can't
    // sync a folder has nothing to sync, and a folder held by O_PATH can't
    // be synced by us.
    if (ok && fsync(output->folder) != 0 && errno != EINVAL && errno != EBADF) ok = false;
    close_folder(output);
    return ok;
}

void discard_filter_output(FilterOutput* output) {
    if (output->stream) std::fclose(output->stream);
    output->stream = nullptr;
    if (!output->unnamed && output->temp_path[0]) unlink(output->temp_path);
    forget_unfinished();
    close_folder(output);
}

bool same_file(const char* a, const char* b) {
    struct stat sa, sb;
    if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
