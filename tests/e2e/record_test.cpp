// Recorded sessions: the editor recorded while a script plays, then run again from the
// recording alone, shows every screen the first run showed and ends on the same one, with the
// same files written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "e2e/session_script.h"
#include "editor/replay_files.h"
#include "host/script/record.h"
#include "host/script/script.h"
#include <muralo/pc.h>

namespace {

using namespace e2e;

struct text_sink final : host_script::record_sink {
    std::string text;
    void append(const char* t, std::size_t n) override { text.append(t, n); }
};

std::vector<uint8_t> screen_and_colours() {
    std::vector<uint8_t> bytes = testsupport::framebuffer_copy();
    const std::vector<uint8_t> dac = testsupport::dac_copy();
    bytes.insert(bytes.end(), dac.begin(), dac.end());
    return bytes;
}

// The session's recording; its last screen in *screen.
std::string recorded(const std::string& session, std::vector<uint8_t>* screen) {
    text_sink sink;
    host_script::recording rec(sink, {});
    pc::set_recorder(&rec);
    const int status = run(session);
    pc::set_recorder(nullptr);
    EXPECT_EQ(status, 0) << testsupport::last_failure();
    *screen = screen_and_colours();
    return sink.text;
}

// The one file saved in dir.
std::string saved_name(const std::string& dir) {
    std::string name;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        name += entry.path().filename().string();
    return name;
}

// Each input of a recording with the poll it came in: "POLL LINE", one a line.
std::string inputs_of(const std::string& recording) {
    std::string out, poll;
    std::istringstream in(recording);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("at ", 0) == 0)
            poll = line.substr(3, line.rfind(' ') - 3);
        else if (line[0] != '#' && line.rfind("recording", 0) != 0 &&
                 line.rfind("expect-screen", 0) != 0)
            out += poll + " " + line + "\n";
    }
    return out;
}

// Strokes, the airbrush over ticks, a value box dialled by the mouse, a menu, a text box with
// a key held in it, an undo, a save; the script looks at the screen (snapshot) now and then,
// which the recording notes as screens shown.
TEST(RecordedSession, ReplaysScreenByScreen) {
    const std::string dir = testsupport::temp_dir();
    const std::string session =
        pick_colour(40) + drag(1, 1, 7, 4) + "snapshot\n" + choose_item("Airbrush") + settle +
        "move " + at_cell(12, 9) + "\ndown\ntick\nmove " + at_cell(13, 10) + "\ntick 2\nup\ntick\n" +
        "snapshot\n" + choose_item("Grid Colour") + settle + "motion 30 0\nmotion 12 -3\n" +
        "key enter\n" + choose_item("Pencil") + drag(2, 12, 9, 12) + "key 26\nsnapshot\n" +
        choose_item("Save as...") + settle + "type " + dir + "/\nhold x 900\ntype .PIC\n" +
        "key enter\n";
    std::vector<uint8_t> live;
    const std::string recording = recorded(session, &live);
    ASSERT_GE(std::count(recording.begin(), recording.end(), '\n'), 100) << recording;
    EXPECT_NE(recording.find("\nexpect-screen "), std::string::npos);
    EXPECT_NE(recording.find("\nrepeat\n"), std::string::npos) << "the held key repeated";
    const std::string name = saved_name(dir);
    ASSERT_GE(name.size(), 5u + 4u) << name << ": the held x typed its repeats";
    const std::vector<uint8_t> saved = testsupport::read_file(dir + "/" + name);
    std::filesystem::remove(dir + "/" + name);

    // A replay saves into a folder of its own, never where the session saved.
    const std::string own = testsupport::temp_dir();
    EXPECT_EQ(testsupport::run_session(recording, [&] { muralo::keep_files_in(own); }), 0)
        << "every screen shown matched: " << testsupport::last_failure();
    muralo::keep_files_in("");
    EXPECT_EQ(screen_and_colours(), live);
    EXPECT_EQ(saved_name(dir), "");
    EXPECT_EQ(saved_name(own), name);
    EXPECT_EQ(testsupport::read_file(own + "/" + name), saved);

    // Recording the replay records the same inputs at the same polls.
    std::vector<uint8_t> again;
    const std::string second = [&] {
        text_sink sink;
        host_script::recording rec(sink, {});
        pc::set_recorder(&rec);
        EXPECT_EQ(testsupport::run_session(recording), 0);
        pc::set_recorder(nullptr);
        return sink.text;
    }();
    EXPECT_EQ(inputs_of(second), inputs_of(recording));
}

// The recent part of a long session, as the recovery folder keeps it: the ring drops its oldest
// segments for room, so the part kept starts from a state the editor had at rest well after the
// session's start, and replays from there to the very screen the session ended on.
TEST(RecentRecording, ReplaysExactlyFromAStateAfterTheSessionsStart) {
    std::string strokes;
    for (int n = 0; n < 100; ++n) {
        strokes += pick_colour(32 + n % 200) + settle + "move " + at_cell(n % 20, n % 15) + "\ndown\n";
        for (int k = 1; k <= 10; ++k)
            strokes += "move " + at_cell((n + k) % 24, (n * 3 + k) % 20) + "\n";
        strokes += "up\n";
        if (n % 10 == 3)
            strokes += choose_item("Airbrush") + settle + "move " + at_cell(n % 24, 5) +
                       "\ndown\ntick\ntick\nup\ntick\n" + choose_item("Pencil");
    }
    constexpr std::size_t kept_bytes = 48 << 10;
    const std::unique_ptr<host_script::record_sink> ring =
        host_script::record_ring(kept_bytes, 10 * 60 * 1000, 60 * 1000);
    std::vector<uint8_t> live;
    {
        host_script::recording rec(*ring, {});
        pc::set_recorder(&rec);
        const int status = run(strokes);
        pc::set_recorder(nullptr);
        ASSERT_EQ(status, 0) << testsupport::last_failure();
        live = screen_and_colours();
    }
    const std::string file = testsupport::temp_path("recent.rec");
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(ring->write_recent(fd));
    close(fd);
    const std::vector<uint8_t> bytes = testsupport::read_file(file);
    const std::string text(bytes.begin(), bytes.end());
    host_script::script s;
    std::string error;
    ASSERT_TRUE(host_script::parse_script(text, "recent", &s, &error)) << error;
    ASSERT_TRUE(s.resume.given);
    EXPECT_GT(s.resume.poll, 100000u) << "the session's start was dropped: " << bytes.size();
    EXPECT_LE(bytes.size(), kept_bytes + 1024);

    EXPECT_EQ(testsupport::run_session(text), 0) << testsupport::last_failure();
    EXPECT_EQ(screen_and_colours(), live);
}

} // namespace
