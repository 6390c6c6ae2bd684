// Item texts that name no command: the command handler must leave every trace of the machine
// and the editor as it found it.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <muralo/graphics.h>
#include <muralo/menus.h>
#include <muralo/pc.h>

#include "editor/editor.h"
#include "pc/pc_test_access.h"
#include "support/case_names.h"
#include "support/screen_support.h"

namespace {

struct editor_snapshot {
    std::vector<uint8_t> screen;
    std::vector<int16_t> globals;
    std::string picname;

    static editor_snapshot take() {
        using namespace muralo;
        editor_snapshot s;
        s.screen.assign(pc::framebuffer(), pc::framebuffer() + pc::framebuffer_size);
        s.globals = {gridcolour, grid_showing,  xgridsize,          ygridsize,
                     scale,      airbrush_rate, airbrush_range,     colour,
                     done,       drawmode,      highlight_direction};
        s.picname = muralo::picname;
        return s;
    }
    bool operator==(const editor_snapshot&) const = default;
};

struct label : testsupport::named_case {
    const char* text;
};

class UnmatchedItem : public ::testing::TestWithParam<label> {
  protected:
    void SetUp() override {
        testsupport::fresh_editor();
        std::memset(muralo::menu, 0, sizeof muralo::menu);
        // A picture pixel and a non-default tool, so that any command would leave a mark.
        pc::linear(0xA000, 0)[95 * 320 + 221] = 7;
        muralo::drawmode = muralo::LINE;
        std::strcpy(muralo::picname, "kept.pic");
        pc::testing::int_log().clear();
        pc::testing::port_log().clear();
    }
};

TEST_P(UnmatchedItem, ChangesNothing) {
    std::strncpy(reinterpret_cast<char*>(muralo::menu[2][3]), GetParam().text, 19);
    const editor_snapshot before = editor_snapshot::take();
    muralo::handle_option(2, 3);
    EXPECT_TRUE(editor_snapshot::take() == before);
    // No pointer, keyboard or video service was asked for: no dialog was opened.
    EXPECT_TRUE(pc::testing::int_log().empty());
    EXPECT_TRUE(pc::testing::port_log().empty());
}

// Letter case, a trailing blank, a title's newline, a truncated or extended label, an empty item.
INSTANTIATE_TEST_SUITE_P(Labels, UnmatchedItem,
    ::testing::Values(label{{"lower case"}, "pencil"}, label{{"upper case"}, "PENCIL"},
                      label{{"trailing blank"}, "Pencil "}, label{{"leading blank"}, " Pencil"},
                      label{{"title with its newline"}, "Tools\n"},
                      label{{"item with a newline"}, "Pencil\n"},
                      label{{"one dot short"}, "Save as.."}, label{{"one dot more"}, "Save as...."},
                      label{{"extra character"}, "Exit!"}, label{{"empty"}, ""},
                      label{{"second word lower case"}, "Grid colour"},
                      label{{"palette lower case"}, "Load palette"}),
    testsupport::by_name());

TEST_F(UnmatchedItem, AFullEntryWithoutTerminatorIsComparedWithinIt) {
    // Twenty letters and no terminator: the comparison must stay inside the entry.
    std::memset(muralo::menu[1][15], 'x', sizeof muralo::menu[1][15]);
    std::memset(muralo::menu[2][0], 'y', sizeof muralo::menu[2][0]);
    const editor_snapshot before = editor_snapshot::take();
    muralo::handle_option(1, 15);
    EXPECT_TRUE(editor_snapshot::take() == before);
}

TEST_F(UnmatchedItem, TheSameTableEntryWithItsExactLabelRunsTheCommand) {
    std::strcpy(reinterpret_cast<char*>(muralo::menu[2][3]), "Envelop");
    muralo::handle_option(2, 3);
    EXPECT_EQ(muralo::drawmode, muralo::ENVELOP);
    std::strcpy(reinterpret_cast<char*>(muralo::menu[0][0]), "Exit");
    muralo::handle_option(0, 0);
    EXPECT_EQ(muralo::done, 1);
}

} // namespace
