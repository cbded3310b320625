#include "platform/ChildProcess.h"

// No child is started on Windows (vetsModelsInChild() is false there): the game imports the
// models its build checked.

bool startChild(unsigned, void (*)(unsigned, void*), void*, const ChildLimits&, Child&)
{
    return false;
}

bool nextChildReport(Child&, unsigned&)
{
    return false;
}

ChildEnd awaitChild(Child& child)
{
    child = Child{};
    return ChildEnd::Crashed;
}

// The times board, the one caller, is built for Linux only.
ProgramResult runProgram(const ProgramRun&)
{
    return {};
}
