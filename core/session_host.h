#pragma once
// The program's connection to the document host's session folder.

namespace qcore {

// Installs the session of the host folder (QUORBLEX_WORD_HOME) as the
// program's WordHost, worked in steps: a step ends (saving what it changed
// and releasing the host) at every wait for the user, i.e. every question of
// the program's prompter and every return to the event loop, and the next
// begins when the program goes on, bringing in what others did meanwhile.
// Call after InstallProgramPrompter.
void InstallSessionHost();

// Marks this process as a running instance of the program for the host
// folder's Word, for the process's life; AnotherProgramInstance says whether
// another process of the program has done so and still runs.
void MarkProgramInstance();
bool AnotherProgramInstance();

// The step boundaries themselves, for waits the prompter does not see.
void BeginSessionStep();
void EndSessionStep();

}  // namespace qcore
