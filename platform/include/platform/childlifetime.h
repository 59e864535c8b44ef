#pragma once
// Child processes that end with the program that started them, however it ends (a kill
// included), so that no converter runs on for a program that is gone.
//
// Systems that make a child by forking tie it from inside the child, before it runs its
// program: endWithParent. Systems that start a child whole tie it from the parent once it
// runs: tieToThisProcess. Each call does nothing on the systems that use the other.

namespace platform::childlifetime {

// This process's id, taken in the parent before the child is made.
long currentProcess();

// In the new child, before its program runs: the child is killed when `parent` ends. A
// parent that has already gone ends the child at once.
void endWithParent(long parent);

// In the parent, once the child `child` runs: the child is ended when this process ends.
void tieToThisProcess(long child);

} // namespace platform::childlifetime
