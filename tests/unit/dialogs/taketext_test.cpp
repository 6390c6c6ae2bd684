// The text entry box: layout, editing keys, the sideways scrolling of the field, the caret,
// the 1,023-character limit and the buttons that end the entry.
#include <cstdio>
#include <string>
#include <vector>

#include <muralo/dialogs.h>
#include <muralo/input.h>

#include "dialog_support.h"
#include "dialogs/dialogs_test_access.h"
#include "pc/pc_test_access.h"
#include "support/files.h"

namespace {

using namespace dialogtest;

using TakeText = dialog_test;

// Inclusive pixel corners, in the form in which the drawing helpers and the recorded buttons give
// them.
struct rect {
    int x1, y1, x2, y2;
};

// One box as the tests expect it: what is passed to taketext, followed by where everything should
// appear. The vectors buttons and button_rects run in parallel and must have the same length.
struct boxlayout {
    const char* title;
    std::vector<std::pair<const char*, int>> buttons;
    rect box;
    std::vector<rect> button_rects;
    // The field's left and right columns and its top row. The number of cells is (textx2 - textx1)
    // / 6, so 70 to 250 gives 30 cells.
    int textx1, textx2, texty;
};

const boxlayout call_it = {"What would you like to call it?",
                           {{"Okay", 13}, {"Cancel", 27}},
                           {61, 82, 258, 117},
                           {{125, 107, 153, 115}, {155, 107, 195, 115}},
                           70,
                           250,
                           98};

// Builds the box with an empty field and no caret; expect_field adds those on top. The well is
// drawn one pixel outside the field's left, top and right, so the field's own coordinates stay
// free for text.
screen expected_box(const screen& before, const boxlayout& l) {
    screen want = before;
    want.raised(l.box.x1, l.box.y1, l.box.x2, l.box.y2);
    for (size_t i = 0; i < l.buttons.size(); ++i) {
        const rect& b = l.button_rects[i];
        want.raised(b.x1, b.y1, b.x2, b.y2);
        want.text(b.x1 + 2, b.y1 + 1, l.buttons[i].first, 15, false);
    }
    const std::string title = l.title;
    const int titlewidth = (static_cast<int>(title.size()) + 2) * 6;
    want.text(160 - titlewidth / 2 + 6, l.box.y1 + 3, title, 15, false);
    want.sunken(l.textx1 - 1, l.texty - 1, l.textx2 + 1, l.texty + 7);
    return want;
}

// The field showing text from doffset, and the caret in cell `cell`: a bar in insert mode, a
// block one pixel narrower than the cell in overwrite mode, both in XOR with 14.
void expect_field(screen& want, const boxlayout& l, const std::string& text, int doffset, int cell,
                  bool insertmode) {
    // Text is cut or padded to exactly this many cells. The blanks matter, because they require
    // the box to clear characters left over from a longer text. The offset must not exceed the
    // text's length, or substr throws.
    const int width = (l.textx2 - l.textx1) / 6;
    std::string shown = text.substr(static_cast<size_t>(doffset));
    shown.resize(static_cast<size_t>(width), ' ');
    want.text(l.textx1, l.texty, shown, 15, true);
    const int left = l.textx1 + 6 * cell;
    // The caret goes on after the text because XOR depends on the pixels already there. In a
    // 30-cell field the bar may stand in cell 30, at column 250, still inside the well that ends
    // at 251. A block there would reach 254, so overwrite mode has room for 29 characters before
    // the cursor, not 30.
    want.xor_fill(left, l.texty, insertmode ? left : left + 4, l.texty + 5, 14);
}

// Spells out the arguments for zero, one or two buttons; a layout with more would have just its
// first two passed. The index of the button that ended the entry comes back through used.
char* ask(const boxlayout& l, int8_t* used) {
    if (l.buttons.empty()) return muralo::taketext(l.title, used, 0);
    if (l.buttons.size() == 1)
        return muralo::taketext(l.title, used, 1, l.buttons[0].first, l.buttons[0].second);
    return muralo::taketext(l.title, used, 2, l.buttons[0].first, l.buttons[0].second,
                            l.buttons[1].first, l.buttons[1].second);
}

// In these layouts the field has one cell less than the title has letters: 31 letters give 30
// cells, 17 give 16 and 5 give 4. Each layout is opened over a fresh background, pictured before
// and after typing, and ended with Enter.
TEST_F(TakeText, LayoutsWithTwoOneAndNoButtonsAndTheScreenRestored) {
    const std::vector<boxlayout> layouts = {
        call_it,
        {"What size X-axis?",
         {{"Okay", 13}},
         {103, 82, 216, 117},
         {{146, 107, 174, 115}},
         112,
         208,
         98},
        // Without buttons the box is four glyph rows high and the field sits above its bottom.
        {"Name?", {}, {139, 88, 180, 111}, {}, 148, 172, 102},
    };
    for (const boxlayout& l : layouts) {
        SCOPED_TRACE(l.title);
        const screen before = background();
        before.show();
        stepping_host host;
        snapshot empty, typed;
        host.picture(&empty);
        host.type("12");
        host.picture(&typed);
        host.keys({enter});
        // Starts at a value no button can have, so the 0 expected below proves that taketext wrote
        // it, even for the layout without buttons.
        int8_t used = 99;
        EXPECT_EQ(std::string("12"), ask(l, &used));
        EXPECT_EQ(0, used);

        int n = -1;
        const muralo::buttontype* b = muralo::test_access::last_buttons(&n);
        ASSERT_EQ(static_cast<int>(l.button_rects.size()), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(l.button_rects[i].x1, b[i].x1);
            EXPECT_EQ(l.button_rects[i].y1, b[i].y1);
            EXPECT_EQ(l.button_rects[i].x2, b[i].x2);
            EXPECT_EQ(l.button_rects[i].y2, b[i].y2);
        }
        // Before the first key the field is black and shows no caret.
        screen want = expected_box(before, l);
        EXPECT_SCREEN_EQ(want, empty.frame);
        EXPECT_TRUE(empty.pointer_shown);
        // Adds to the empty box already compared, so the two pictures may differ only in the
        // field. After "12" the caret stands in cell 2, behind both digits.
        expect_field(want, l, "12", 0, 2, true);
        EXPECT_SCREEN_EQ(want, typed.frame);

        EXPECT_SCREEN_EQ(before, screen::current());
        EXPECT_FALSE(pc::mouse_visible());
    }
}

// Every call must start with an empty text in insert mode, whatever the call before left behind.
// The row after the Insert case shows it: "abc", Left and Backspace leave "ac" with the cursor
// before the c, and Z gives "aZc"; if overwriting had carried over, it would give "aZ".
TEST_F(TakeText, EditingKeys) {
    struct editcase {
        const char* name;
        std::vector<key> keys; // Enter follows
        const char* want;
    };
    const std::vector<editcase> cases = {
        {"Home then type inserts at the start", {ch('a'), ch('b'), ch('c'), home, ch('x')}, "xabc"},
        // The cursor then stands before the b, so y overwrites it.
        {"Insert makes the next key overwrite",
         {ch('a'), ch('b'), ch('c'), home, insert, ch('x'), ch('y')},
         "xyc"},
        {"Backspace takes the character before the cursor",
         {ch('a'), ch('b'), ch('c'), left, backspace, ch('Z')},
         "aZc"},
        {"Delete takes the character under the cursor",
         {ch('a'), ch('b'), ch('c'), home, del, ch('Z')},
         "Zbc"},
        {"overwrite at the end appends", {insert, ch('a'), ch('b')}, "ab"},
        {"overwrite runs on past the end",
         {ch('a'), ch('b'), ch('c'), left, left, insert, ch('x'), ch('y'), ch('z')},
         "axyz"},
        {"Insert twice is insert again", {ch('a'), ch('b'), home, insert, insert, ch('x')}, "xab"},
        {"End after Home", {ch('a'), ch('b'), home, end, ch('c')}, "abc"},
        {"Right moves on one", {ch('a'), ch('b'), home, right, ch('x')}, "axb"},
        {"Backspace at the start does nothing", {ch('a'), ch('b'), home, backspace}, "ab"},
        {"Delete at the end does nothing", {ch('a'), ch('b'), del}, "ab"},
        {"Left stops at the start", {ch('a'), left, left, left, ch('x')}, "xa"},
        {"Right stops at the end", {ch('a'), right, right, ch('x')}, "ax"},
        {"Tab, Esc and other bytes are not typed",
         {ch('a'), tab, esc, key{0x1E, 127}, key{0x1E, 200}, key{0x1E, 7}, ch('b')},
         "ab"},
        {"other extended keys do nothing", {ch('a'), up, down, key{0x3B, 0}, ch('b')}, "ab"},
    };
    for (const editcase& c : cases) {
        SCOPED_TRACE(c.name);
        // These keys go straight into the key buffer before the box opens, so a row has to stay
        // short. Longer input goes through the stepping host, which holds keys back while the
        // buffer has 15 entries.
        press(c.keys);
        press(enter);
        int8_t used = 99;
        EXPECT_EQ(std::string(c.want), muralo::taketext("Edit", &used, 1, "Okay", 13));
        EXPECT_EQ(0, used);
        EXPECT_TRUE(pc::testing::state().keybuffer.empty());
    }
}

// A typed byte is compared with the button keys before it is treated as text, so 'q' ends the
// entry when "Quit" has that key and would be an ordinary letter otherwise. Whichever button ends
// it, the text typed so far is returned, even for "Cancel".
TEST_F(TakeText, ButtonsThatEndTheEntry) {
    struct endcase {
        const char* name;
        int numbuttons;
        std::vector<key> keys;
        const char* want;
        int used;
    };
    const std::vector<endcase> cases = {
        {"Enter through Okay", 2, {ch('a'), enter}, "a", 0},
        {"Esc through Cancel keeps the text", 2, {ch('a'), ch('b'), esc}, "ab", 1},
        {"Esc without a button for it is ignored", 1, {ch('a'), esc, ch('b'), enter}, "ab", 0},
        {"Enter with no buttons at all", 0, {ch('a'), enter}, "a", 0},
        {"a button's key is never typed", 3, {ch('a'), ch('q')}, "a", 2},
    };
    for (const endcase& c : cases) {
        SCOPED_TRACE(c.name);
        press(c.keys);
        int8_t used = 99;
        char* text = nullptr;
        // The number of buttons has to match the label and key pairs that follow it, so each count
        // has its own call; exactly one of these four runs for a row.
        if (c.numbuttons == 0) text = muralo::taketext("Name?", &used, 0);
        if (c.numbuttons == 1) text = muralo::taketext("Name?", &used, 1, "Okay", 13);
        if (c.numbuttons == 2) text = muralo::taketext("Name?", &used, 2, "Okay", 13, "Cancel", 27);
        if (c.numbuttons == 3)
            text = muralo::taketext("Name?", &used, 3, "Okay", 13, "Cancel", 27, "Quit", 'q');
        EXPECT_EQ(std::string(c.want), text);
        EXPECT_EQ(c.used, used);
    }

    // A press on Cancel wins over the Enter read in the same pass.
    point_at(160, 110);
    // With this title "Cancel" covers columns 155 to 195 and rows 107 to 115, so the point (160,
    // 110) is on it. Enter alone would have given button 0.
    pc::mouse_buttons(1);
    press(enter);
    int8_t used = 99;
    EXPECT_EQ(std::string(""), muralo::taketext(call_it.title, &used, 2, "Okay", 13, "Cancel", 27));
    EXPECT_EQ(1, used);
}

// The expected offset is the least scrolling that keeps the caret in view. With 31 characters in
// insert mode the cursor is at 31 and the last caret cell is 30, so the offset is 1.
TEST_F(TakeText, FieldScrollsToKeepTheCursorInView) {
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"; // 40 characters
    auto first = [&](int n) { return alphabet.substr(0, static_cast<size_t>(n)); };
    struct scrollcase {
        const char* name;
        std::vector<key> before; // keys before the text
        std::string typed;
        std::vector<key> after;
        // The index of the first character shown, and the caret's cell counted from there; their
        // sum is the cursor's place in the text. After 40 characters and 31 Lefts the cursor is at
        // 9, before the old offset of 10, so the field moves to 9 and the caret to cell 0.
        int doffset, cell;
        bool insertmode;
    };
    const std::vector<scrollcase> cases = {
        {"first key shows the bar caret", {}, "a", {}, 0, 1, true},
        {"30 characters fill the field", {}, first(30), {}, 0, 30, true},
        {"the 31st scrolls by one in insert mode", {}, first(31), {}, 1, 30, true},
        {"29 fit in overwrite mode", {insert}, first(29), {}, 0, 29, false},
        {"the 30th scrolls by one in overwrite mode", {insert}, first(30), {}, 1, 29, false},
        {"Insert at the end of a full field scrolls", {}, first(30), {insert}, 1, 29, false},
        {"the block caret stands over a character", {}, "ab", {home, insert}, 0, 0, false},
        {"Home scrolls back to the start", {}, first(31), {home}, 0, 0, true},
        {"End scrolls to the end again", {}, first(40), {home, end}, 10, 30, true},
        {"Left past the first shown scrolls left",
         {},
         first(40),
         std::vector<key>(31, left),
         9,
         0,
         true},
    };
    for (const scrollcase& c : cases) {
        SCOPED_TRACE(c.name);
        const screen before = background();
        before.show();
        stepping_host host;
        snapshot shot;
        // The keys go through the host because up to 40 characters and 31 Lefts would not fit in
        // the key buffer at once. The picture is queued after them and waits until all have been
        // read.
        host.keys(c.before);
        host.type(c.typed);
        host.keys(c.after);
        host.picture(&shot);
        host.keys({esc});
        int8_t used = 99;
        // The full text must come back although no more than 30 characters were ever in view, so
        // scrolling changes the display and not the text. Esc ends the entry through "Cancel",
        // hence button 1.
        EXPECT_EQ(c.typed, ask(call_it, &used));
        EXPECT_EQ(1, used);

        screen want = expected_box(before, call_it);
        expect_field(want, call_it, c.typed, c.doffset, c.cell, c.insertmode);
        EXPECT_SCREEN_EQ(want, shot.frame);
    }
}

// Types 1,030 characters, seven more than are kept. Once the text is full even an overwrite, which
// would not lengthen it, is refused, so Z at the start changes nothing. Backspace brings it down
// to 1,022, Z fills it again, and Y is refused.
TEST_F(TakeText, TextStopsAt1023Characters) {
    std::string text;
    for (int i = 0; i < 1030; ++i)
        text.push_back(static_cast<char>('a' + i % 26));
    const std::string kept = text.substr(0, 1023);
    struct limitcase {
        const char* name;
        std::vector<key> after;
        std::string want;
    };
    const std::vector<limitcase> cases = {
        {"further characters are refused", {}, kept},
        {"overwriting a full text is refused too", {home, insert, ch('Z')}, kept},
        {"room made by Backspace takes one more",
         {backspace, ch('Z'), ch('Y')},
         kept.substr(0, 1022) + "Z"},
    };
    for (const limitcase& c : cases) {
        SCOPED_TRACE(c.name);
        stepping_host host;
        // Each character is its own step and waits for space in the key buffer, so the box reads
        // the text while it is still being fed.
        host.type(text);
        host.keys(c.after);
        host.keys({enter});
        int8_t used = 99;
        EXPECT_EQ(c.want, std::string(muralo::taketext("Long", &used, 1, "Okay", 13)));
    }
    // The next call starts from the empty text.
    press(enter);
    int8_t used = 99;
    EXPECT_EQ(std::string(""), muralo::taketext("Again", &used, 1, "Okay", 13));
}

// With a one-pixel font, an empty title and no buttons the box is two pixels wide and its field
// has no cells at all (its well then spills past the saved area); typing still edits the text.
TEST_F(TakeText, FieldWithNoCellsStillTakesText) {
    const std::string path = testsupport::temp_path("1x1.blf");
    std::vector<uint8_t> bytes(35, 0xFF);
    bytes[0] = 1;
    bytes[1] = 1;
    bytes[34] = 0;
    testsupport::write_file(path, bytes);
    // The font has to be loaded before the box opens, because the box is measured from its size.
    // The test stops if loading fails, since with the usual font the field would have cells and
    // the case would not be tested.
    ASSERT_EQ(1, muralo::load_font(path.c_str()));

    // Insert after the a switches to overwriting, but at the end of the text b is still appended,
    // giving "ab". Home and c then replace the a, which leaves "cb". Enter ends the entry although
    // there are no buttons, and reports 0.
    press({ch('a'), insert, ch('b'), home, ch('c'), enter});
    int8_t used = 99;
    EXPECT_EQ(std::string("cb"), muralo::taketext("", &used, 0));
    EXPECT_EQ(0, used);
}

} // namespace
