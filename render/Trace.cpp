/*
 * Defines the loading traces' switch, on until a program clears it.
 */
#include "render/Trace.h"

bool traceOutput = true;
