/*
 * Turns each input line of fol_prover into a command and carries it out on the prover. parse_line
 * lexes and parses the line with the first-order formula reader, execute dispatches on the
 * command's variant alternative, and execute_line wraps both so that a refused line is answered
 * instead of ending the loop. Values from set commands build up in cells_ and are copied into each
 * prove request. Axioms and hypotheses get the logic's empty constraints here, because a parsed
 * Hyp carries none.
 */
#include "folprover/main.h"

#include <type_traits>
#include <variant>

#include "fol/parserfol.h"
#include "folprover/lexermain.h"
#include "folprover/parsermain.h"
#include "frontend/cmdloop.h"
#include "frontend/verdict.h"
#include "support/printer.h"

namespace folprover {

// Any parse result that is not a Formula becomes nullopt, which the lexer then turns into a
// FormulaError for the whole line.
std::optional<fol::Formula> analyse_proposition(const std::string& text) {
  fol::ParseResult r = fol::parse_formula(text);
  if (auto* f = std::get_if<fol::Formula>(&r)) return *f;
  return std::nullopt;
}

Command<fol::Formula> parse_line(const std::string& line) {
  Lexermain<fol::Formula> lex(line, analyse_proposition);
  return Parsermain<fol::Formula>::main(lex);
}

Main::Main() : prover_(logic_) {}

// The method is set on a copy, so a mode written as "prove nhr ..." applies to that request only
// and never stays in cells_.
engine::ProveSettings Main::settings(std::optional<engine::ResolutionMethod> method) const {
  engine::ProveSettings s = cells_;
  s.resolution_method = method;
  return s;
}

std::vector<engine::Hypothesis<fol::FolBatchLogic>> Main::hypotheses(
    const std::vector<Hyp<fol::Formula>>& hs) {
  std::vector<engine::Hypothesis<fol::FolBatchLogic>> out;
  out.reserve(hs.size());
  for (const auto& h : hs)
    out.push_back({h.formula, h.poids, logic_.empty_constraints(), h.indice});
  return out;
}

namespace {

void print_help() {
  frontend::cmdloop::print_help({"set <constante> <valeur>\n",
                                 {},
                                 {"  verbose", "  maxcndts", "  pdsmax_global", "  timemax"},
                                 {"  splitting", "  check_subcase", "  trace_proof"},
                                 ""});
}

}  // namespace

// Only Exit sets status; every other command leaves it nullopt, and the loop then reads the next
// line.
std::optional<int> Main::execute(const Command<fol::Formula>& c) {
  using frontend::cmdlang::set;
  std::optional<int> status;
  std::visit(
      [&](const auto& cmd) {
        using T = std::decay_t<decltype(cmd)>;
        if constexpr (std::is_same_v<T, Init>) {
          frontend::cmdloop::answer("Liste des axiomes videe");
          prover_.init();
        } else if constexpr (std::is_same_v<T, Exit>) {
          status = frontend::cmdloop::farewell();
        } else if constexpr (std::is_same_v<T, Help>) {
          print_help();
        } else if constexpr (std::is_same_v<T, Nothing>) {
        } else if constexpr (std::is_same_v<T, Axiom<fol::Formula>>) {
          frontend::verdict::answer_axiom(prover_.axiom(
              {cmd.hyp.formula, cmd.hyp.poids, logic_.empty_constraints(), cmd.hyp.indice}));
        } else if constexpr (std::is_same_v<T, Prove_mode<fol::Formula>>) {
          frontend::verdict::prove(prover_, settings(cmd.mode), hypotheses(cmd.hyps),
                                   fol::rigid_free_vars(logic_.session(), cmd.formula));
        } else if constexpr (std::is_same_v<T, Prove<fol::Formula>>) {
          frontend::verdict::prove(prover_, settings(std::nullopt), hypotheses(cmd.hyps),
                                   fol::rigid_free_vars(logic_.session(), cmd.formula));
        } else if constexpr (std::is_same_v<T, Set_int> || std::is_same_v<T, Set_bool>) {
          set(cells_, cmd.setting, cmd.value);
        }
      },
      c);
  return status;
}

std::optional<int> Main::execute_line(const std::string& line) {
  // A Refusal thrown while parsing or executing is answered and flushed inside run_line, so it
  // yields no status.
  return frontend::cmdloop::run_line([&] { return execute(parse_line(line)); });
}

int Main::boucle() { return frontend::cmdloop::boucle("fol_prover", *this); }

}  // namespace folprover
