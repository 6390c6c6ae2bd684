// A replay's files: in a replay, the saves go to a folder of its own (editor/replay_files.cpp).
#pragma once

#include <string>

namespace muralo {

// name against the current folder, its "." and ".." steps as they stand; name itself where
// there is no current folder.
std::string absolute_path(const char* name);

// folder empty (as at start): files are written and read where they are named.
void keep_files_in(const std::string& folder);
// The file the program writes when told to save as name, and the file it reads for name.
std::string file_to_write(const char* name);
std::string file_to_read(const char* name);

// A temporary folder of the replay's own for its saves, made and given to keep_files_in, and
// removed with all it holds at the end. made() is false when none could be made.
class replay_files {
  public:
    replay_files();
    ~replay_files();
    replay_files(const replay_files&) = delete;
    replay_files& operator=(const replay_files&) = delete;
    bool made() const { return !path_.empty(); }

  private:
    std::string path_;
};

} // namespace muralo
