// The README's pictures are the program's own: every session of docs/tour
// run again must show exactly the picture kept in docs/.
#include "tests/app_fixture.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The picture as rows of RGB bytes; empty when it cannot be read.
std::vector<unsigned char> rgb_pixels(const std::string& path, int* width, int* height) {
    std::vector<unsigned char> pixels;
    SDL_Surface* image = IMG_Load(path.c_str());
    // On a failure the caller's width and height are left as they were, so the empty result is
    // what tells.
    if (!image) return pixels;
    // Both pictures are brought to the same three bytes a pixel, so they compare by colour however
    // each file stores its pixels.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(image);
    if (!rgb) return pixels;
    *width = rgb->w;
    *height = rgb->h;
    for (int y = 0; y < rgb->h; y++) {
        const unsigned char* row = static_cast<const unsigned char*>(rgb->pixels) + y * rgb->pitch;
        // Copies only the 3 * w bytes of the picture. A row may be padded up to pitch, and the
        // padding could differ between equal pictures.
        pixels.insert(pixels.end(), row, row + 3 * rgb->w);
    }
    SDL_FreeSurface(rgb);
    return pixels;
}

std::vector<fs::path> tours() {
    std::vector<fs::path> found;
    for (const fs::directory_entry& e : fs::directory_iterator(SONOLYX_SOURCE_DIR "/docs/tour"))
        if (e.path().extension() == ".txt") found.push_back(e.path());
    // directory_iterator gives no fixed order; sorting makes each run take the sessions in the
    // same one.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(ReadmePictures, EachIsWhatItsSessionShowsNow) {
    std::vector<fs::path> sessions = tours();
    // Without a session the loop would check nothing and the test would pass.
    ASSERT_FALSE(sessions.empty());
    for (const fs::path& session : sessions) {
        const std::string name = session.stem().string();
        SCOPED_TRACE(name);
        // Each session gets a new folder, so a picture found there was taken by this session.
        TempFolder folder;
        for (const char* sample : {"x.wav", "x16.wav", "filter1.mul", "sonolyx.xpl"})
            fs::copy_file(fs::path(SONOLYX_BINARY_DIR "/samples") / sample,
                          fs::path(folder.path) / sample);
        std::string script;
        {
            FILE* f = std::fopen(session.c_str(), "rb");
            ASSERT_NE(nullptr, f);
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) script.append(buffer, n);
            std::fclose(f);
        }
        // Starts at -1 so that a status never filled in does not pass for success.
        int status = -1;
        run_session(folder, script, &status);
        EXPECT_EQ(0, status);
        int w = 0, h = 0, kept_w = 0, kept_h = 0;
        std::vector<unsigned char> now = rgb_pixels(folder.file(name + ".png"), &w, &h);
        std::vector<unsigned char> kept =
            rgb_pixels(SONOLYX_SOURCE_DIR "/docs/" + name + ".png", &kept_w, &kept_h);
        ASSERT_FALSE(now.empty()) << "the session took no picture " << name << ".png";
        ASSERT_FALSE(kept.empty()) << "docs/" << name << ".png is missing";
        // The sizes are compared too, because 20 by 10 and 10 by 20 pixels both make 600 bytes. A
        // difference is reported and the next session still runs, unlike a picture that cannot be
        // read, which ends the test.
        EXPECT_TRUE(w == kept_w && h == kept_h && now == kept)
            << "docs/" << name << ".png is not what the program shows now: "
            << "run scripts/readme-pictures.sh and commit the pictures";
    }
}

}  // namespace
