/*
 * Builds the assistant's command lexer. It hands the shared command lexer a keyword table extended
 * with this program's words, an ASCII-letter test for words, and a reader for formulas written
 * between dollars. The reader pairs each formula with key 0 and turns a FormulaError into an empty
 * result.
 */
#include "assistant/lexermain.h"

#include <optional>
#include <string>

#include "assistant/folread.h"

namespace assistant::lexermain {
namespace {

// The setting command is spelled "pset" here but still yields Tok::SET, the same token as the
// shared settings.
constexpr frontend::cmdlang::Keyword kOwnWords[] = {
    {"goal", Tok::GOAL}, {"pset", Tok::SET},    {"timemax", Tok::TIMEMAX}, {"help", Tok::HELP},
    {"undo", Tok::UNDO}, {"abort", Tok::ABORT}, {"select", Tok::SELECT},
};
constexpr auto kKeywords = frontend::cmdlang::with_own_words(kOwnWords);

// Whatever the first-order reader objects to, the command reports a bad formula.
std::optional<fol::KFormula> read_keyed(const std::string& text) {
  try {
    return fol::KFormula{read_formula(text), 0};
  } catch (const support::FormulaError&) {
    return std::nullopt;
  }
}

}  // namespace

Lexer::Lexer(std::string_view line)
    : frontend::cmdlang::Lexer<fol::KFormula>(std::string(line), kKeywords,
                                              frontend::cmdlang::is_ascii_letter, read_keyed,
                                              frontend::cmdlang::Formulas::Dollars) {}

}  // namespace assistant::lexermain
