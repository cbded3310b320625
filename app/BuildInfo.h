#pragma once
// Which build this is: the git commit it was built from ("+changes" when the tree differed
// from it), or "unknown" outside a git checkout. Refreshed at every build.

extern const char* const kBuildCommit;
