#pragma once
// Finding MSBuild on Linux: `msbuild` on PATH (Mono, or a wrapper of the .NET SDK), else the .NET
// SDK's `dotnet msbuild`.

#include <string>
#include <vector>

namespace keep {

struct MsbuildCommand {
  std::string program;
  std::vector<std::string> leading_args;  // before MSBuild's own arguments
  std::string shown;                      // for the "MSBuild: " line
};

// When neither is on PATH, plain `msbuild`, so that starting it fails with "program not found".
MsbuildCommand find_msbuild();

}  // namespace keep
