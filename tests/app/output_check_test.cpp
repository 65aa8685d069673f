// The checks made before a run: files it will write, the input script it reads, and picture and
// window sizes that must fit the machine.
#include "app/output_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;

// Runs the checks of output_check.h against real files and fixed numbers. A scratch folder with
// one subfolder and two small files is made anew for each test that touches the disk, and removed
// when the test's local goes out of scope. Each test walks a table of cases in which a null
// message means the request must pass untouched. The picture and window tests pass in the
// machine's limits as plain numbers, so their results don't depend on the host.
struct TempFolder {
    fs::path dir = fs::temp_directory_path() / ("forecourt-outcheck-" + std::to_string(::getpid()));
    TempFolder() {
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        std::ofstream(dir / "file.txt") << "x";
        std::ofstream(dir / "script.txt") << "tap 1 2 3\n";
    }
    ~TempFolder() { fs::remove_all(dir); }
    std::string operator/(const char* name) const { return (dir / name).string(); }
};

TEST(OutputCheck, AFileThatCannotBeWrittenIsRefusedWithTheReason) {
    TempFolder t;
    const struct {
        std::string path;
        const char* says;  // nullptr: writable
    } cases[] = {
        {t / "out.png", nullptr},
        {t / "file.txt", nullptr},  // an old file is replaced
        {t / "sub", "it is a folder"},
        {t / "missing/out.png", "does not exist"},
        {t / "file.txt/out.png", "is not a folder"},
        {"/proc/forecourt-out.png", "no file can be made in the folder /proc ("},
        {"/dev/null", "not a plain file"},
    };
    for (const auto& c : cases) {
        std::string error;
        const bool ok = app::CheckOutputFile("--plot", c.path, error);
        if (!c.says) {
            EXPECT_TRUE(ok) << c.path << ": " << error;
            continue;
        }
        EXPECT_FALSE(ok) << c.path;
        // rfind with position 0 can only match at the start, so this demands that the message
        // opens with the option and the path; the reason may follow anywhere after it.
        EXPECT_EQ(error.rfind("--plot " + c.path + " cannot be written: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // The folder must still hold just sub, file.txt and script.txt. The accepted out.png must not
    // exist either: the check may try a file but has to take it away again. The iterator doesn't
    // descend into sub.
    EXPECT_EQ(std::distance(fs::directory_iterator(t.dir), fs::directory_iterator()), 3)
        << "the probe is left behind";
}

TEST(OutputCheck, AnInputScriptMustBeAPlainFileOfModestSize) {
    TempFolder t;
    {
        std::ofstream big(t / "big.txt");
        // Seeking past the end and writing one byte gives a file of 64 MiB + 2 bytes without
        // writing them all. The enclosing block closes the stream, so the size is final before the
        // check reads it.
        big.seekp((64 << 20) + 1);
        big << 'x';
    }
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {t / "sub", "it is a folder, not an input script"},
        {t / "none.txt", "there is no such file"},
        {"/dev/zero", "it is not a plain file"},
        {t / "big.txt", "larger than an input script can be"},
    };
    for (const auto& c : cases) {
        std::string text, error;
        EXPECT_FALSE(app::ReadScriptFile(c.path, text, error)) << c.path;
        EXPECT_EQ(error.rfind("--input " + c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string text, error;
    ASSERT_TRUE(app::ReadScriptFile(t / "script.txt", text, error)) << error;
    EXPECT_EQ(text, "tap 1 2 3\n");
}

TEST(OutputCheck, PicturesPastWhatTheMachineHoldsAreCappedKeepingTheirShape) {
    constexpr uint64_t GiB = 1ull << 30;
    // The sizes expected under a memory limit fit 24 bytes a pixel and half of the free memory.
    // With 4 GiB free, 9459 x 9459 x 24 is just under 2 GiB and 9460 would pass it. For 16384x64
    // the need is 24 MiB against 16, so both sides shrink by sqrt(16/24): the width becomes 13377,
    // while the height would be 52 and is held at 64.
    const struct {
        int w, h, glMax;
        uint64_t free;
        int wantW, wantH;
        const char* says;  // nullptr: drawn as asked
    } cases[] = {
        {1280, 720, 16384, 8 * GiB, 1280, 720, nullptr},
        {1280, 720, 0, 0, 1280, 720, nullptr},  // limits not known
        {16384, 8192, 8192, 64 * GiB, 8192, 4096, "this GL draws at most 8192 pixels a side"},
        {16384, 16384, 16384, 4 * GiB, 9459, 9459, "of memory is free"},
        {16384, 16384, 4096, 4 * GiB, 4096, 4096, "at most 4096"},  // GL caps below the memory's cap
        {16384, 64, 0, 32 << 20, 13377, 64,
         "needs about 24 MiB and 32 MiB of memory is free"},  // 64 px at least
    };
    for (const auto& c : cases) {
        const app::PictureSize s = app::FitPicture(c.w, c.h, c.glMax, c.free);
        EXPECT_EQ(s.width, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(s.height, c.wantH) << c.w << "x" << c.h;
        if (!c.says) {
            EXPECT_EQ(s.note, "") << c.w << "x" << c.h;
            continue;
        }
        EXPECT_NE(s.note.find(c.says), std::string::npos) << s.note;
        EXPECT_NE(s.note.find(std::to_string(c.w) + "x" + std::to_string(c.h)), std::string::npos) << s.note;
        EXPECT_NE(
            s.note.find("drawing " + std::to_string(c.wantW) + "x" + std::to_string(c.wantH) + " instead"),
            std::string::npos)
            << s.note;
    }
    // Zero means "not known" to FitPicture, so a zero here would leave pictures without a memory
    // cap.
    EXPECT_GT(app::FreeMemoryBytes(), 0u);
}

TEST(OutputCheck, AWindowNeverOpensPastTheDisplay) {
    // Each side is cut on its own, unlike a picture, which keeps its shape: 2560x600 on a
    // 1920x1080 display becomes 1920x600.
    const struct {
        int w, h, dw, dh, wantW, wantH;
        bool shrunk;
    } cases[] = {
        {1280, 720, 1920, 1080, 1280, 720, false},
        {9000, 7000, 1920, 1080, 1920, 1080, true},  // kept from a larger display
        {2560, 600, 1920, 1080, 1920, 600, true},
        {1280, 720, 0, 0, 1280, 720, false},  // the display's size is not known
    };
    for (const auto& c : cases) {
        const app::WindowSize s = app::FitWindow(c.w, c.h, c.dw, c.dh);
        EXPECT_EQ(s.width, c.wantW);
        EXPECT_EQ(s.height, c.wantH);
        EXPECT_EQ(s.shrunk, c.shrunk);
    }
}

}  // namespace
