/*
 * Chooses the command that starts MSBuild from what PATH holds at the time of the call.
 */
#include "tools/msbuild.h"

#include "core/process.h"

namespace keep {

MsbuildCommand find_msbuild() {
  if (auto msbuild = find_on_path("msbuild")) return {*msbuild, {}, *msbuild};
  if (auto dotnet = find_on_path("dotnet")) return {*dotnet, {"msbuild"}, *dotnet + " msbuild"};
  return {"msbuild", {}, "msbuild"};
}

}  // namespace keep
