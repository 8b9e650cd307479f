/*
 * Runs prop_prover's commands: each line is parsed by parse_command and its command run by
 * dispatch, both inside cmdloop::run_line, and run_prop_prover drives the lines through
 * cmdloop::boucle under cmdloop::guarded. The prover_ keeps the axioms from line to line and
 * cells_ keeps the settings, so a set, or a prove that names a method, changes later proves.
 */
#include "propprover/main.h"

#include <optional>
#include <string>

#include "engine/prover.h"
#include "engine/ptypes.h"
#include "frontend/cmdloop.h"
#include "frontend/verdict.h"
#include "propprover/parsermain.h"

namespace prop {

std::optional<int> Main::execute_line(const std::string& line) {
  return frontend::cmdloop::run_line([&] { return dispatch(parse_command(line)); });
}

// Only Exit returns a value, the one farewell gives; every other command returns nullopt.
std::optional<int> Main::dispatch(const Command& c) {
  switch (c.kind) {
    case Command::Kind::Init:
      frontend::cmdloop::answer("Liste des axiomes videe");
      prover_.init();
      break;
    case Command::Kind::Exit:
      return frontend::cmdloop::farewell();
    case Command::Kind::Nothing:
      break;
    case Command::Kind::Axiom:
      frontend::verdict::answer_axiom(prover_.axiom(c.hyps.front()));
      break;
    case Command::Kind::Prove_mode:
      // The method stays in force for later proves that name none.
      cells_.resolution_method = c.mode;
      frontend::verdict::prove(prover_, cells_, c.hyps, c.formula);
      break;
    case Command::Kind::Prove:
      frontend::verdict::prove(prover_, cells_, c.hyps, c.formula);
      break;
    case Command::Kind::Set_int:
      frontend::cmdlang::set(cells_, c.int_setting, c.int_value);
      break;
    case Command::Kind::Set_bool:
      frontend::cmdlang::set(cells_, c.bool_setting, c.bool_value);
      break;
  }
  return std::nullopt;
}

int run_prop_prover() {
  return frontend::cmdloop::guarded("prop_prover", [] {
    Main m;
    return frontend::cmdloop::boucle("prop_prover", m);
  });
}

}  // namespace prop
