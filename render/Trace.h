#pragma once
// The traces of loading (geometry made, model nodes, texture details): thousands of lines a start
// that tell a developer what was read. They go to standard output while traceOutput is on; the
// game turns them off unless started with --verbose, the tools and tests keep them.

extern bool traceOutput;
