// Runs one of the sound programs as a child process with its own
// environment, its output kept in files, and waits for it with a limit.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

struct SoundChild {
    pid_t pid = -1;
    std::string out_file, err_file;

    // Starts program (a name under build/sound, or a path) with the given
    // arguments and NAME=VALUE settings added to our environment.
    bool start(const std::string& folder, const std::string& program,
               const std::vector<std::string>& arguments,
               const std::vector<std::string>& settings = {}) {
        std::string path = program.find('/') == std::string::npos
                               ? std::string(SONOLYX_BINARY_DIR "/sound/") + program
                               : program;
        out_file = folder + "/child.out";
        err_file = folder + "/child.err";
        std::vector<std::string> env_text;
        // A setting replaces the variable of that name.
        for (char** e = environ; *e; e++) {
            std::string entry = *e;
            bool replaced = false;
            for (const std::string& s : settings)
                replaced =
                    replaced || entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0;
            if (!replaced) env_text.push_back(entry);
        }
        for (const std::string& s : settings) env_text.push_back(s);
        std::vector<char*> argv{const_cast<char*>(path.c_str())}, envp;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (std::string& e : env_text) envp.push_back(&e[0]);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed) pid = -1;
        return pid > 0;
    }

    // The exit status; -1 when it was ended by a signal, -2 (and killed)
    // when it was still running after the limit.
    int wait(int limit_ms = 20000) {
        for (int waited = 0;; waited += 5) {
            int status = 0;
            pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (waited >= limit_ms) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                pid = -1;
                return -2;
            }
            struct timespec pause = {0, 5000000L};
            nanosleep(&pause, nullptr);
        }
    }

    ~SoundChild() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// A whole file's bytes, empty when it cannot be read.
inline std::string file_bytes(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

// The lines of a program's error output that are its own, not the notes
// that SDL's disk driver prints.
inline std::vector<std::string> own_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (line.rfind("CRITICAL:", 0) != 0) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}
