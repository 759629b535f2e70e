// Runs a built program as a child process with a chosen argv[0], feeds it
// standard input, and collects standard output, standard error and the
// exit status.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal number
};

// path is executed; argv0 is what the program sees as its name.
ProcessResult run_process(const std::string& path, const std::string& argv0,
                          const std::vector<std::string>& args, const std::string& input);

}  // namespace testing_support
