#pragma once
// Which build this is: the release, and the git commit it was built from ("+changes" when the
// tree differed from it, "unknown" outside a git checkout). Refreshed at every build.

extern const char* const kVersion; // as in the package name ("0.1.0")
extern const char* const kBuildCommit;
