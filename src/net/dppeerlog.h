// Log lines that a remote machine causes, counted per peer (its address, or its player): while a
// scope for a peer lives, every line written to the network log or the game's (SDL) log on this
// thread is charged to that peer, and past its budget for the window the line is dropped. When
// the window has ended, one line tells how many were dropped. A budget outlives the peer's
// connection, so connecting again does not renew it. A hostile peer can then not fill the disk
// or drown the lines that matter, and a well-behaved peer never comes near the budget.
//
// Also the one place and form in which a packet or message from another machine is refused:
// "WHAT from WHO refused: WHY", written to both logs.
//
// Main thread for the scopes; lines written on another thread (the lobby's) are never charged.
#pragma once

#include <cstdint>
#include <string>

class CNetContext;

namespace dppeerlog {

// Lines one peer may cause in one window; 0 lets every line through.
void SetBudget(int lines, uint32_t windowMs);
int BudgetLines();
uint32_t BudgetWindowMs();

// Charges the lines written while it lives to the peer named by key; the clock is read from the
// context only when a line is written. Scopes nest: the innermost one is charged.
class Scope {
  public:
    Scope(std::string key, CNetContext* clock);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    std::string m_key;
    CNetContext* m_clock;
    Scope* m_outer;
    friend bool Admit();
};

// True when a line may be written now (always outside a scope); counts it.
bool Admit();
// Lines offered to either log on this thread so far, written or dropped: a caller sees whether
// something in between said a word.
uint64_t LinesSeen();
// For every peer whose window on that clock has ended with lines dropped: the line with their
// count. The pump calls it, so the count comes also when the peer says nothing more.
void ReportClosedWindows(CNetContext* clock);
// True the first time in a window that the limit named turns away the machine named by key:
// the caller logs one line then, and turns it away in silence for the rest of the window.
bool FirstInWindow(const char* limit, const std::string& key, uint32_t now);
// Drops every budget without a line (a new session).
void Reset();
// How many lines of the peers whose names begin with key were dropped in their current windows
// (for the tests).
int Suppressed(const std::string& key);

// "WHAT from WHO refused: WHY" on the network log and the game's log, charged to the current peer
// (WHAT's first letter as a capital).
void Refused(const char* what, const char* who, const char* why);

} // namespace dppeerlog

// A refusal whose whole line the format gives, in the form above ("Map note from player 3
// refused: area AR0100 is not loaded"): on both logs, charged to the current peer. Texts the
// other machine sent go in only through quTextForLog.
void netRefused(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A message's type letter and subtype as another machine sent them, as a safe piece of a log
// line: "'M','p'", or with \xHH for a byte that is no printable character.
std::string netKindForLog(uint8_t type, uint8_t subtype);
