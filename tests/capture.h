// What the shared printer writes while a test runs, kept instead of going to
// standard output.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

#include "support/printer.h"

namespace testutil {

class Capture {
 public:
  Capture() { support::pp().set_output(&out_); }
  ~Capture() { support::pp().set_output(&std::cout); }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  // What was printed since the last call, flushed.
  std::string text() {
    support::pp().print_flush();
    std::string s = out_.str();
    out_.str("");
    return s;
  }

 private:
  std::ostringstream out_;
};

}  // namespace testutil
