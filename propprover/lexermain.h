// The command lexer of prop_prover: the shared command lexer with this
// program's keywords (no "help", no "timemax"), the accented Latin-1 letters
// that formulas accept in words, and the propositional formula reader.
// Tokens are read one at a time, when the parser asks.
#pragma once

#include <string_view>

#include "frontend/cmdlex.h"
#include "propprover/prop.h"

namespace prop {

using frontend::cmdlang::Tok;
using Token = frontend::cmdlang::Token<Formula>;

class Lexermain : public frontend::cmdlang::Lexer<Formula> {
 public:
  explicit Lexermain(std::string_view line);
};

}  // namespace prop
