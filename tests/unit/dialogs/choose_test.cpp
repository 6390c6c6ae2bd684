// The choice box: its layout, keys and presses, and the screen it leaves behind.
#include <string>
#include <vector>

#include <muralo/dialogs.h>
#include <muralo/input.h>

#include "dialog_support.h"
#include "dialogs/dialogs_test_access.h"
#include "pc/pc_test_access.h"

namespace {

using namespace dialogtest;

using Choose = dialog_test;

// Corners are inclusive: a button from 143 to 153 is 11 pixels wide, and a press on either edge
// column counts as on it.
struct rect {
    int x1, y1, x2, y2;
};

// Compares the buttons recorded by the latest box with the wanted corners and key bytes, so call
// it straight after that box. The vector keys must have an entry for each rect, as it is indexed
// without a check. A wrong count ends this helper but not the test that called it.
void expect_buttons(const std::vector<rect>& want, const std::vector<int>& keys) {
    int n = -1;
    const muralo::buttontype* b = muralo::test_access::last_buttons(&n);
    ASSERT_EQ(static_cast<int>(want.size()), n);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(want[i].x1, b[i].x1) << "button " << i;
        EXPECT_EQ(want[i].y1, b[i].y1) << "button " << i;
        EXPECT_EQ(want[i].x2, b[i].x2) << "button " << i;
        EXPECT_EQ(want[i].y2, b[i].y2) << "button " << i;
        // The cast makes a key byte above 127 compare as itself; as a signed char, 200 would read
        // as -56.
        EXPECT_EQ(keys[i], static_cast<uint8_t>(b[i].character)) << "button " << i;
    }
}

// The title has 27 characters, so the box is (27 + 2) x 6 = 174 pixels wide, from 73 to 246. A
// button is 6 pixels per letter plus 5, which makes "Yes" 23 wide and "No" 17, with one free
// column between them.
TEST_F(Choose, YesNoQuestionDrawsBoxButtonsAndTitleAndRestoresEveryPixel) {
    const screen before = background();
    before.show();
    stepping_host host;
    snapshot waiting;
    host.picture(&waiting);
    host.keys({enter});

    EXPECT_EQ(0, muralo::choose("Resize grid to fit picture?", 2, "Yes", 13, "No", 27));

    expect_buttons({{140, 101, 162, 109}, {164, 101, 180, 109}}, {13, 27});
    // Stops here if the box ended before a picture was made, since comparing an unfilled frame
    // would only give a confusing failure.
    ASSERT_TRUE(waiting.taken);
    screen want = before;
    want.raised(73, 88, 246, 111);
    want.raised(140, 101, 162, 109);
    want.text(142, 102, "Yes", 15, false);
    want.raised(164, 101, 180, 109);
    want.text(166, 102, "No", 15, false);
    want.text(79, 91, "Resize grid to fit picture?", 15, false);
    EXPECT_SCREEN_EQ(want, waiting.frame);
    EXPECT_TRUE(waiting.pointer_shown);

    EXPECT_SCREEN_EQ(before, screen::current());
    // The pointer was visible while the box waited and is hidden again now, so choose shows it for
    // its own use and takes it away before returning.
    EXPECT_FALSE(pc::mouse_visible());
}

// A box wider than a picture buffer can be (255 pixels) still leaves the screen as it found it;
// the widest title that fits the screen is 51 characters.
TEST_F(Choose, BoxWiderThanAPictureBufferRestoresEveryPixel) {
    for (const std::string& title : {std::string(41, 'w'), std::string(42, 'w'), std::string(51, 'w')}) {
        const screen before = background();
        before.show();
        stepping_host host;
        host.keys({enter});
        EXPECT_EQ(0, muralo::choose(title.c_str(), 2, "Yes", 13, "No", 27));
        EXPECT_SCREEN_EQ(before, screen::current());
    }
}

TEST_F(Choose, BoxIsAsWideAsTheWiderOfTitleAndButtonRow) {
    struct layout {
        const char* title;
        std::vector<const char*> labels;
        rect box;
        std::vector<rect> buttons;
    };
    const std::vector<layout> cases = {
        // A one-button message keeps its button at the centre whatever the title.
        {"Unable to open file.", {"Okay"}, {94, 88, 225, 111}, {{146, 101, 174, 109}}},
        {"Grid size exceeds range (1-100)", {"Okay"}, {61, 88, 258, 111}, {{146, 101, 174, 109}}},
        // The button row is wider than the title: 6 + 6 x (6 + 5 + 6) = 108 pixels.
        {"Hi",
         {"Alpha", "Beta", "Gamma"},
         {106, 88, 213, 111},
         {{110, 101, 144, 109}, {146, 101, 174, 109}, {176, 101, 210, 109}}},
    };
    for (const layout& c : cases) {
        SCOPED_TRACE(c.title);
        const screen before = background();
        before.show();
        stepping_host host;
        snapshot waiting;
        host.picture(&waiting);
        // The last button has the key '!' in both branches below, so one queued key ends the box
        // whatever the number of buttons.
        host.keys({ch('!')});
        std::vector<int> keys;
        // Labels and keys are written out as arguments, so each number of buttons needs its own
        // call. The else branch assumes three labels; a row with two would read past the end of
        // the vector.
        if (c.labels.size() == 1) {
            muralo::choose(c.title, 1, c.labels[0], '!');
            keys = {'!'};
        } else {
            muralo::choose(c.title, 3, c.labels[0], 'a', c.labels[1], 'b', c.labels[2], '!');
            keys = {'a', 'b', '!'};
        }
        expect_buttons(c.buttons, keys);
        screen want = before;
        want.raised(c.box.x1, c.box.y1, c.box.x2, c.box.y2);
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            const rect& b = c.buttons[i];
            want.raised(b.x1, b.y1, b.x2, b.y2);
            want.text(b.x1 + 2, b.y1 + 1, c.labels[i], 15, false);
        }
        // Two blanks' width is added to the title, one on each side, and the whole is centred on
        // column 160. For "Hi" that is (2 + 2) x 6 = 24, so the text starts at 160 - 12 + 6 = 154,
        // although the box itself is set by the wider button row.
        const int titlewidth = (static_cast<int>(std::string(c.title).size()) + 2) * 6;
        want.text(160 - titlewidth / 2 + 6, 91, c.title, 15, false);
        EXPECT_SCREEN_EQ(want, waiting.frame);
        EXPECT_SCREEN_EQ(before, screen::current());
    }
}

TEST_F(Choose, KeysPickTheFirstButtonWithThatByte) {
    struct keycase {
        const char* name;
        std::vector<key> keys;
        int want;
    };
    const std::vector<keycase> yes_no = {
        {"Enter", {enter}, 0},
        {"Esc", {esc}, 1},
        {"other keys are dropped", {ch('y'), ch('n'), tab, esc}, 1},
        // The 0 of an extended key matches nothing; its scan code 72 matches nothing either.
        {"arrow", {up, enter}, 0},
    };
    for (const keycase& c : yes_no) {
        SCOPED_TRACE(c.name);
        press(c.keys);
        EXPECT_EQ(c.want, muralo::choose("Resize grid to fit picture?", 2, "Yes", 13, "No", 27));
        EXPECT_TRUE(pc::testing::state().keybuffer.empty());
    }

    // Each label is a single character followed by the terminating zero, so it can be passed as an
    // ordinary string.
    const char arrows[4][2] = {{24, 0}, {25, 0}, {27, 0}, {26, 0}};
    // An arrow key arrives as a 0 and then its scan code, and the box compares both bytes with the
    // button keys. The codes 72, 80, 75 and 77 are also the letters H, P, K and M, which is why
    // typing those capitals picks the same buttons.
    const std::vector<keycase> directions = {
        {"Up", {up}, 0},       {"Down", {down}, 1}, {"Left", {left}, 2},
        {"Right", {right}, 3}, {"H", {ch('H')}, 0}, {"P", {ch('P')}, 1},
        {"K", {ch('K')}, 2},   {"M", {ch('M')}, 3}, {"Enter is no answer", {enter, left}, 2},
    };
    for (const keycase& c : directions) {
        SCOPED_TRACE(c.name);
        press(c.keys);
        EXPECT_EQ(c.want, muralo::choose("Please choose a direction:", 4, arrows[0], 72, arrows[1],
                                         80, arrows[2], 75, arrows[3], 77));
    }

    // Both buttons have the key 'x'; the search runs from the first button on, so the answer is 0.
    press(ch('x'));
    EXPECT_EQ(0, muralo::choose("Same key", 2, "First", 'x', "Second", 'x'));
    // Keys are bytes: a key above 127 matches the (negative) char it was given as.
    press(key{0x1E, 200});
    EXPECT_EQ(1, muralo::choose("High", 2, "A", 'a', "B", static_cast<char>(200)));
}

// The misses lie one pixel outside: columns 154 and 166 are the gaps between buttons, 142 is left
// of A, and rows 100 and 110 are just above and below. The button values 1 to 4 show that it does
// not matter which mouse button is down.
TEST_F(Choose, PressOnAButtonPicksItEdgesIncluded) {
    struct presscase {
        int x, y;
        uint8_t buttons;
        int want; // a miss is answered by the key 'c', which picks button 2
    };
    // Buttons A (143..153), B (155..165), C (167..177), rows 101..109.
    const std::vector<presscase> cases = {
        {143, 101, 1, 0}, {153, 109, 1, 0}, {153, 101, 2, 0}, {143, 109, 3, 0}, {155, 105, 1, 1},
        {165, 105, 2, 1}, {177, 109, 4, 2}, {154, 105, 1, 2}, {166, 105, 1, 2}, {143, 100, 1, 2},
        {143, 110, 1, 2}, {142, 105, 1, 2}, {100, 95, 1, 2},
    };
    for (const presscase& c : cases) {
        SCOPED_TRACE(testing::Message() << "press at (" << c.x << ", " << c.y << ")");
        // Position and buttons are set before the box opens, so choose must accept a button that
        // is already down, unlike the value adjuster.
        point_at(c.x, c.y);
        pc::mouse_buttons(c.buttons);
        if (c.want == 2) press(ch('c'));
        EXPECT_EQ(c.want, muralo::choose("Pick", 3, "A", 'a', "B", 'b', "C", 'c'));
        expect_buttons({{143, 101, 153, 109}, {155, 101, 165, 109}, {167, 101, 177, 109}},
                       {'a', 'b', 'c'});
    }
}

// The point (170, 105) lies on "No", which covers 164 to 180, while Enter alone would pick "Yes".
// The answer 1 therefore shows that the mouse is given the last word.
TEST_F(Choose, PressOnAButtonOverridesAKeyInTheSamePass) {
    point_at(170, 105);
    pc::mouse_buttons(1);
    press(enter);
    EXPECT_EQ(1, muralo::choose("Resize grid to fit picture?", 2, "Yes", 13, "No", 27));
}

// With no buttons nothing could end the wait, so choose has to return at once, leaving screen and
// pointer untouched. Its 0 is the same value as for a first button, so a caller cannot tell the
// two apart by the result.
TEST_F(Choose, BoxWithoutButtonsIsNotShown) {
    const screen before = background();
    before.show();
    EXPECT_EQ(0, muralo::choose("Nothing to press", 0));
    EXPECT_SCREEN_EQ(before, screen::current());
    EXPECT_FALSE(pc::mouse_visible());
}

} // namespace
