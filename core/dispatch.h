#pragma once
// The program's entry: the command word, the connection to the host, and the
// table that sends each of the 39 command words to its procedure or dialog.
#include <functional>
#include <string>
#include <vector>

namespace qcore {

struct CommandRow {
  std::string word;    // compared exactly, after lower-casing the command line
  std::string target;  // the procedure or dialog the word reaches
  std::string summary;  // what the word does, for the program's help
  std::function<void()> action;
};

// What a word whose tool is not built yet shows before the program ends
// with kExitNotBuilt.
inline constexpr const char* kNotBuiltMessage = "此功能尚未实现";

// The rows in compare order. A tool plugs in by replacing its row's action;
// a row whose tool is not built yet says so (kNotBuiltMessage) and ends the
// program.
std::vector<CommandRow>& CommandTable();
// Replaces the action of a word's row; false when the table has no such word.
bool SetCommandAction(const std::string& word, std::function<void()> action);
// The first row whose word equals word exactly, or nullptr.
const CommandRow* FindCommand(const std::string& word);

// The command word of a command line: the arguments joined by blanks, as
// the command line held them, in small letters.
std::string CommandWord(const std::vector<std::string>& arguments);

// The program's help: how to start it and each command word with what it does.
std::string HelpText();

// Runs one command. Dialogs shown modeless keep running after it returns.
void SubMain(const std::string& commandWord);

// The handler of "test": nothing.
void EmptyTestCommand();

}  // namespace qcore
