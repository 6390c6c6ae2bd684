// Scratch files for the tests: every test program makes its temporary folders here, under
// $TMPDIR, and removes them all when it ends, so that no run leaves anything behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A fresh empty folder of its own on every call.
std::string temp_dir();
// NAME inside a folder that belongs to the running test, made on first use.
std::string temp_path(const std::string& name);

std::vector<uint8_t> read_file(const std::string& path);
// Creates or truncates the file; fails the running test when it cannot.
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);
void write_text(const std::string& path, const std::string& text);
// Writes a new file at PATH until its file system has no block left.
void fill_up(const std::string& path);

} // namespace testsupport
