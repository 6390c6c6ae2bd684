// Pictures of several frames in files, through the real main loop: a sheet PNG and a GIF saved
// and loaded back, both read by an independent reader (Python's PIL) as other programs would;
// a GIF that PIL wrote loaded as a viewer shows it; the raw format's refusal; cutting a sheet.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "expected_screen.h"
#include "support/session.h"

namespace {

using namespace e2e;
using testsupport::read_file;
using testsupport::write_file;

std::string answer(const std::string& text) {
    return "type " + text + "\nkey enter\n";
}

// What PIL makes of a file, as text: the script's standard output.
std::string pil(const std::string& script) {
    const std::string dir = testsupport::temp_dir();
    write_file(dir + "/pil.py", std::vector<uint8_t>(script.begin(), script.end()));
    const std::string command = "/usr/bin/python3 " + dir + "/pil.py > " + dir + "/out 2>&1";
    const int status = std::system(command.c_str());
    const std::vector<uint8_t> out = read_file(dir + "/out");
    EXPECT_EQ(status, 0) << std::string(out.begin(), out.end());
    return {out.begin(), out.end()};
}

// Three frames: a dot that moves right along row 1, one cell a frame, in colour 40; the third
// frame also holds a dot of colour 12 below.
const std::string three_frames = pick_colour(40) + click_cell(1, 1) + "key insert\n" +
                                 click_cell(1, 1, 8, "right") + click_cell(2, 1) + "key insert\n" +
                                 click_cell(2, 1, 8, "right") + click_cell(3, 1) + pick_colour(12) +
                                 click_cell(3, 3);

// Each frame's pixels (cropped to the box of all three, columns 1 to 3 and rows 1 to 3) as PIL
// lists them, row by row.
const std::string three_frames_pixels = "[40, 0, 0, 0, 0, 0, 0, 0, 0]\n"
                                        "[0, 40, 0, 0, 0, 0, 0, 0, 0]\n"
                                        "[0, 0, 40, 0, 0, 0, 0, 0, 12]\n";

TEST(FrameFiles, ASheetIsOnePictureToOtherProgramsAndFramesAgainHere) {
    const std::string dir = testsupport::temp_dir();
    ASSERT_EQ(run(three_frames + choose_item("Save as...") + answer(dir + "/walk.png")), 0)
        << testsupport::last_failure();
    EXPECT_EQ(pil("from PIL import Image\n"
                  "im = Image.open('" +
                  dir +
                  "/walk.png')\n"
                  "print(im.mode, im.size)\n"
                  "for n in range(3):\n"
                  "    print(list(im.crop((3 * n, 0, 3 * n + 3, 3)).getdata()))\n"
                  "data = open('" +
                  dir +
                  "/walk.png', 'rb').read()\n"
                  "at = data.index(b'muFR')\n"
                  "print(list(data[at + 4:at + 4 + 9]))\n"),
              "P (9, 3)\n" + three_frames_pixels + "[1, 0, 3, 0, 3, 0, 3, 8, 0]\n");

    // Loaded back: three frames of 3 x 3 at the corner, the first one current.
    const std::string script = choose_item("Load") + answer(dir + "/walk.png") + "key enter\n" +
                               dump(dir + "/1") + "key pgdn\n" + dump(dir + "/2") + "key pgdn\n" +
                               dump(dir + "/3");
    ASSERT_EQ(run(script), 0) << testsupport::last_failure();
    const std::vector<std::vector<int>> frames = {
        {40, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 40, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 40, 0, 0, 0, 0, 0, 12}};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n + 1));
        const std::vector<uint8_t> got = dump_screen(dir + "/" + std::to_string(n + 1));
        const std::vector<int>& f = frames[static_cast<std::size_t>(n)];
        EXPECT_EQ("",
                  picture_area_differences(got, testsupport::picture_of(3, 3, [&](int i, int j) {
                                               return f[static_cast<std::size_t>(j * 3 + i)];
                                           })));
        screen label(got);
        label.label(220, 88, "Frame " + std::to_string(n + 1) + "/3", 15, true);
        EXPECT_EQ("", testsupport::differences(got, label.px, 220, 86, 319, 94));
    }
}

TEST(FrameFiles, AGifHoldsEveryFrameWithItsDelayAndLoopsForEver) {
    const std::string dir = testsupport::temp_dir();
    ASSERT_EQ(run(three_frames + choose_item("Save as...") + answer(dir + "/walk.gif")), 0)
        << testsupport::last_failure();
    // Eight frames a second: 13 hundredths of a second each. The colour table is the registers:
    // colour 40 of mode 19's standard colours is (63, 0, 0), pure red.
    // Frames after the first keep their colour numbers while they share the first's colours.
    EXPECT_EQ(pil("from PIL import Image, GifImagePlugin\n"
                  "GifImagePlugin.LOADING_STRATEGY = "
                  "GifImagePlugin.LoadingStrategy.RGB_AFTER_DIFFERENT_PALETTE_ONLY\n"
                  "im = Image.open('" +
                  dir +
                  "/walk.gif')\n"
                  "print(im.n_frames, im.size, im.info.get('loop'))\n"
                  "for n in range(im.n_frames):\n"
                  "    im.seek(n)\n"
                  "    print(list(im.getdata()), im.info['duration'])\n"
                  "print(im.getpalette()[120:123])\n"),
              "3 (3, 3) 0\n[40, 0, 0, 0, 0, 0, 0, 0, 0] 130\n[0, 40, 0, 0, 0, 0, 0, 0, 0] 130\n"
              "[0, 0, 40, 0, 0, 0, 0, 0, 12] 130\n[255, 0, 0]\n");
}

// "Transparent GIF" (Frames menu, ticked while on) makes colour 0 see-through in every frame of
// the GIFs saved from then on; a sheet keeps it, so its GIFs are saved so after a load too.
TEST(FrameFiles, TransparentGifMakesColour0SeeThroughAndASheetKeepsIt) {
    const std::string dir = testsupport::temp_dir();
    const std::string save_as = choose_item("Save as...");
    const std::string script = three_frames + save_as + answer(dir + "/opaque.gif") +
                               choose_item("Transparent GIF") + dump(dir + "/before") +
                               click_title(4) + dump(dir + "/menu") + click(310, 190) + save_as +
                               answer(dir + "/clear.gif") + save_as + answer(dir + "/walk.png");
    ASSERT_EQ(run(script), 0) << testsupport::last_failure();
    screen menu(dump_screen(dir + "/before"));
    menu.open_menu(4, {"Show Grid", "Transparent GIF"});
    EXPECT_EQ("", menu.differences(dump_screen(dir + "/menu")));

    ASSERT_EQ(run(choose_item("Load") + answer(dir + "/walk.png") + "key enter\n" + save_as +
                  answer(dir + "/again.gif")),
              0)
        << testsupport::last_failure();
    for (const char* name : {"opaque", "clear", "again"}) {
        SCOPED_TRACE(name);
        // Frames kept as indices, each with its own see-through index.
        EXPECT_EQ(pil("from PIL import Image, GifImagePlugin\n"
                      "GifImagePlugin.LOADING_STRATEGY = "
                      "GifImagePlugin.LoadingStrategy.RGB_AFTER_DIFFERENT_PALETTE_ONLY\n"
                      "im = Image.open('" +
                      dir + "/" + name +
                      ".gif')\n"
                      "for n in range(im.n_frames):\n"
                      "    im.seek(n)\n"
                      "    print(im.info.get('transparency'))\n"),
                  std::string(name) == "opaque" ? "None\nNone\nNone\n" : "0\n0\n0\n");
    }
}

// A GIF as other programs write them: a full first frame, then a smaller second one drawn at an
// offset with a transparent colour, disposed to the background, then a third over the cleared
// screen. One colour table, so the indices are kept.
TEST(FrameFiles, AGifLoadsEachFrameAsAViewerShowsIt) {
    const std::string dir = testsupport::temp_dir();
    pil("from PIL import Image\n"
        "palette = [0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255] + [0] * (256 * 3 - 12)\n"
        "def frame(w, h, pixels):\n"
        "    im = Image.new('P', (w, h))\n"
        "    im.putpalette(palette)\n"
        "    im.putdata(pixels)\n"
        "    return im\n"
        "first = frame(4, 2, [1, 1, 1, 1, 2, 2, 2, 2])\n"
        "second = frame(4, 2, [1, 1, 1, 1, 2, 3, 3, 2])\n"
        "third = frame(4, 2, [0, 0, 0, 0, 0, 0, 3, 3])\n"
        "first.save('" +
        dir +
        "/other.gif', save_all=True, append_images=[second, third],\n"
        "           duration=[100, 200, 300], loop=0, optimize=False, disposal=[1, 2, 1])\n");
    const std::string script = choose_item("Load") + answer(dir + "/other.gif") + dump(dir + "/1") +
                               "key pgdn\n" + dump(dir + "/2") + "key pgdn\n" + dump(dir + "/3");
    ASSERT_EQ(run(script), 0) << testsupport::last_failure();
    const std::vector<std::vector<int>> frames = {
        {1, 1, 1, 1, 2, 2, 2, 2}, {1, 1, 1, 1, 2, 3, 3, 2}, {0, 0, 0, 0, 0, 0, 3, 3}};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n + 1));
        const std::vector<int>& f = frames[static_cast<std::size_t>(n)];
        EXPECT_EQ("", picture_area_differences(dump_screen(dir + "/" + std::to_string(n + 1)),
                                               testsupport::picture_of(4, 2, [&](int i, int j) {
                                                   return f[static_cast<std::size_t>(j * 4 + i)];
                                               })));
    }
    // The GIF's colours are shown: colour 2 is its green.
    const std::vector<uint8_t> dac = testsupport::dac_copy();
    EXPECT_EQ((std::vector<uint8_t>{dac[6], dac[7], dac[8]}), (std::vector<uint8_t>{0, 63, 0}));
}

TEST(FrameFiles, ARawNameIsRefusedWithFrames) {
    const std::string dir = testsupport::temp_dir();
    const std::string script = three_frames + choose_item("Save as...") + answer(dir + "/walk.pic");
    ASSERT_EQ(run(script + dump(dir + "/asked") + "key enter\n"), 0) << testsupport::last_failure();
    const std::vector<uint8_t> asked = dump_screen(dir + "/asked");
    const std::vector<uint8_t> after = testsupport::framebuffer_copy();
    EXPECT_EQ("", testsupport::differences(
                      asked, with_message_box(
                                 after, "This picture has frames: save it as .png or .gif.")));
    EXPECT_FALSE(std::filesystem::exists(dir + "/walk.pic"));
}

// A sheet another program made, with no frames chunk: cut into frames of a given size, left to
// right and row by row.
TEST(FrameFiles, CutSheetMakesFramesOfTheSizeAsked) {
    const std::string dir = testsupport::temp_dir();
    pil("from PIL import Image\n"
        "im = Image.new('P', (4, 4))\n"
        "im.putpalette([0, 0, 0] + [255, 255, 255] * 255)\n"
        "im.putdata([1, 1, 2, 2,  1, 1, 2, 2,  3, 3, 4, 4,  3, 3, 4, 4])\n"
        "im.save('" +
        dir + "/sheet.png')\n");
    std::string script =
        choose_item("Cut Sheet") + answer(dir + "/sheet.png") + answer("2") + answer("2");
    for (int n = 1; n <= 4; ++n)
        script += dump(dir + "/" + std::to_string(n)) + "key pgdn\n";
    ASSERT_EQ(run(script), 0) << testsupport::last_failure();
    EXPECT_STREQ(muralo::picname, (dir + "/sheet.png").c_str());
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ("", picture_area_differences(
                          dump_screen(dir + "/" + std::to_string(n)),
                          testsupport::picture_of(2, 2, [n](int, int) { return n; })))
            << "frame " << n;
    // A size that does not divide the sheet cuts nothing.
    const std::string refused =
        choose_item("Cut Sheet") + answer(dir + "/sheet.png") + answer("3") + answer("2");
    ASSERT_EQ(run(refused + dump(dir + "/refused") + "key enter\n"), 0)
        << testsupport::last_failure();
    EXPECT_EQ("", testsupport::differences(
                      dump_screen(dir + "/refused"),
                      with_message_box(testsupport::framebuffer_copy(),
                                       "The sheet does not cut into frames of that size.")));
    // Neither a refused cut nor a cancelled one names the picture: "Save" would write over the
    // sheet with what was on the screen.
    EXPECT_EQ(muralo::picname[0], '\0');
    ASSERT_EQ(run(choose_item("Cut Sheet") + "type " + dir + "/sheet.png\nkey esc\n"), 0)
        << testsupport::last_failure();
    EXPECT_EQ(muralo::picname[0], '\0');
}

} // namespace
