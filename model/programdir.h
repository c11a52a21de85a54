#pragma once
// The folder of the program that runs the library (the host's folder), where
// files that belong to the installation are looked up.
#include <string>

namespace wir {

// Folder of the running program's executable, without a trailing '/'; the
// folder set by SetProgramDir when one is set. Empty when it cannot be found.
std::string ProgramDir();

// Makes ProgramDir give `dir` (tests point it at their own folder); an empty
// text goes back to the executable's folder.
void SetProgramDir(const std::string& dir);

// ProgramDir() + "/" + name.
std::string ProgramFile(const char* name);

// The program folder's file called `name` without regard to the case of
// ASCII letters (a copy from an old installation may be "da-2.fkc"): the
// exact name when that is a file, else the first such name in byte order;
// ProgramFile(name) when the folder has none.
std::string FindProgramFile(const char* name);

}  // namespace wir
