// Runs a program's command loop on a large reserved stack, on the calling
// (main) thread, so that deep but legitimate formulas and long derivations
// never overflow it. Pages cost nothing until touched. Returns the
// function's exit status; an exception that leaves the function is thrown
// again on the caller's stack (the programs report it in cmdloop::guarded,
// inside the function). Called from main before any thread is started, it
// leaves the program single-threaded, which keeps malloc on one arena.
#pragma once

#include <functional>

namespace support {

constexpr long kMaxNesting = 100000;  // deeper input is always refused by the readers

// The nesting the readers accept: kMaxNesting, or less inside
// run_with_big_stack when the stack it could obtain is too small for that
// many levels of the deepest walk (reading, decomposing, printing,
// substituting, unifying, proof printing).
long max_nesting();

int run_with_big_stack(const std::function<int()>& body);

// The process set-up for the latency bound: the time limit and the
// interrupt key are answered within a few tens of milliseconds, whatever
// the size of the state a search has built. run_with_big_stack calls it
// first. Every piece that serves the bound:
//  - here: glibc's fastbins off, so that freeing a million clauses leaves
//    no deferred merge for some later allocation to pay all at once;
//  - here: one thread (the loop runs on the main one), so malloc keeps one
//    arena and SIGINT and SIGALRM need no masking between threads;
//  - run_with_big_stack: the two signals unblocked for the loop;
//  - signals.h: handlers that only set flags, and the stop clock that every
//    walk growing with the search advances (stop_tick, stop_due);
//  - inctable.h: the term bank and the split tree's nodes resize a few
//    slots per insertion; pages.h: large arrays go back a piece at a time;
//  - the engine: lists emptied one entry per step (empty_polled), the split
//    tree freed by a loop between stop questions (Splitting::release), a
//    printed or rebuilt proof heeding the interrupt at every node.
void set_up_process();

}  // namespace support
