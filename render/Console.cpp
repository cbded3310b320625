/*
 * Flushes output and, only when stdin is a terminal, blocks until a line arrives, so piped runs
 * never wait.
 */
#include "render/Console.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <unistd.h>

void consolePause()
{
    std::cout.flush();
    if (!isatty(STDIN_FILENO))
        return;
    std::cout << "Press Enter to continue . . ." << std::endl;
    std::getchar();
}

void fatalExit()
{
    consolePause();
    std::exit(1);
}
