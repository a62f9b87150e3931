// Shared by the application tests: WAV files composed chunk by chunk, a
// fresh temporary folder, and whole sessions of the program run there
// through the session runner.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// ---- Composing files ----

inline std::string u16(unsigned v) {
    return std::string{(char)(v & 0xff), (char)((v >> 8) & 0xff)};
}

inline std::string u32(uint32_t v) { return u16(v & 0xffff) + u16(v >> 16); }

// A chunk with its pad byte when the size is odd.
inline std::string chunk(const std::string& id, const std::string& contents) {
    std::string c = id + u32((uint32_t)contents.size()) + contents;
    if (contents.size() & 1) c += '\0';
    return c;
}

// A chunk header whose size says anything; the contents follow as given.
inline std::string chunk_header(const std::string& id, uint32_t size) { return id + u32(size); }

inline std::string fmt_contents(unsigned tag, unsigned channels, uint32_t rate, unsigned bits) {
    unsigned align = channels * (bits / 8);
    return u16(tag) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits);
}

inline std::string fmt_pcm(unsigned channels, uint32_t rate, unsigned bits) {
    return chunk("fmt ", fmt_contents(1, channels, rate, bits));
}

inline std::string data_chunk(size_t bytes, char fill = '\x80') {
    return chunk("data", std::string(bytes, fill));
}

// A "fmt " chunk of a tag other than 1: the 16 common bytes, the extra size
// and `extra`.
inline std::string fmt_extra(unsigned tag, unsigned channels, uint32_t rate, unsigned bits,
                             const std::string& extra) {
    return chunk("fmt ",
                 fmt_contents(tag, channels, rate, bits) + u16((unsigned)extra.size()) + extra);
}

// The last 14 bytes of a standard sub-format GUID, whose first two bytes
// are a format tag.
inline const std::string GUID_TAIL("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14);

// A WAVE_FORMAT_EXTENSIBLE "fmt " chunk: the valid bits, the channel mask
// and the standard sub-format GUID of `sub_tag`.
inline std::string fmt_extensible(unsigned channels, uint32_t rate, unsigned bits, unsigned valid,
                                  uint32_t mask, unsigned sub_tag) {
    return fmt_extra(0xFFFE, channels, rate, bits,
                     u16(valid) + u32(mask) + u16(sub_tag) + GUID_TAIL);
}

// RIFF header with the true size of the chunks that follow.
inline std::string riff(const std::string& chunks) {
    return "RIFF" + u32((uint32_t)(chunks.size() + 4)) + "WAVE" + chunks;
}

inline std::string mono_8bit(size_t samples, uint32_t rate = 11025) {
    return riff(fmt_pcm(1, rate, 8) + data_chunk(samples));
}

// A 16-bit mono file of the given samples.
inline std::string mono_16bit(const std::vector<short>& samples, uint32_t rate) {
    std::string data;
    for (short s : samples) data += u16((unsigned short)s);
    return riff(fmt_pcm(1, rate, 16) + chunk("data", data));
}

// A file of `channels` interleaved channels: `data` holds the samples' bytes
// frame after frame, PCM (tag 1) or IEEE float (tag 3) of `bits` bits.
inline std::string interleaved_file(unsigned tag, unsigned channels, unsigned bits,
                                    const std::string& data, uint32_t rate = 8000) {
    std::string format =
        tag == 1 ? fmt_pcm(channels, rate, bits) : fmt_extra(tag, channels, rate, bits, "");
    return riff(format + chunk("data", data));
}

// The little-endian bytes of a PCM sample of `bytes` bytes (8-bit ones
// stored with the offset of 128).
inline std::string pcm_bytes(long value, int bytes) {
    if (bytes == 1) value += 128;
    std::string b;
    for (int k = 0; k < bytes; k++) b += (char)((value >> (8 * k)) & 0xff);
    return b;
}

// ---- The temporary folder ----

struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = ::testing::TempDir() + "sonolyx_app_XXXXXX";
        if (mkdtemp(&pattern[0])) path = pattern;
    }
    ~TempFolder() {
        if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    bool write(const std::string& name, const std::string& bytes) const {
        FILE* f = std::fopen(file(name).c_str(), "wb");
        if (!f) return false;
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return std::fclose(f) == 0 && ok;
    }
    bool read(const std::string& name, std::string* bytes) const {
        FILE* f = std::fopen(file(name).c_str(), "rb");
        if (!f) return false;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->append(buffer, n);
        std::fclose(f);
        return true;
    }
};

// Makes the folder the current one for as long as the guard lives, then goes
// back, so that every name a test gives is taken inside the folder.
struct CurrentFolder {
    std::string saved;
    explicit CurrentFolder(const TempFolder& folder) {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd) || folder.path.empty() || chdir(folder.path.c_str()) != 0)
            ADD_FAILURE() << "can't enter the folder " << folder.path;
        else
            saved = cwd;
    }
    ~CurrentFolder() {
        if (!saved.empty() && chdir(saved.c_str()) != 0)
            ADD_FAILURE() << "can't go back to " << saved;
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
};

// ---- Sessions ----

// Screen positions of the Files window's items, with the window at (0, 0):
// the File name field's text box and the Read button.
enum { FILE_NAME_X = 121, FILE_NAME_Y = 26, READ_X = 23, READ_Y = 43 };

// Runs the program on a script in the folder and returns what it printed
// into the Messages window. A session that does not end within the time
// limit (a hang) is killed and reported through *status.
inline std::string run_session(const TempFolder& folder, const std::string& script,
                               int* status = nullptr) {
    std::string output;
    if (!folder.write("session.txt", script)) return output;
    std::string command = "cd '" + folder.path +
                          "' && timeout 30 '" SONOLYX_BINARY_DIR "/sonolyx-script' session.txt";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    int result = pclose(pipe);
    if (status) *status = result;
    return output;
}

// Types a name into the File name field and presses Read.
inline std::string read_script(const std::string& name) {
    return "click " + std::to_string(FILE_NAME_X) + " " + std::to_string(FILE_NAME_Y) + "\ntype " +
           name + "\nkey Enter\nclick " + std::to_string(READ_X) + " " + std::to_string(READ_Y) +
           "\n";
}

// What a session printed after the start-up banner, which ends with a blank
// line.
inline std::string after_banner(const std::string& output) {
    size_t end = output.find("\n\n");
    return end == std::string::npos ? output : output.substr(end + 2);
}
