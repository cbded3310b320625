/*
 * Points the standard output descriptor at a temporary file, so writes from both std::cout and
 * stdio land there. The first text() call restores the descriptor, reads the file and deletes it;
 * later calls return the stored string.
 */
#include "CaptureStdout.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include <unistd.h>

CaptureStdout::CaptureStdout()
{
    char name[] = "/tmp/kesto-stdout-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return;
    path = name;
    // Text buffered before the switch must leave through the old descriptor, or it would show up
    // in the capture.
    std::cout.flush();
    std::fflush(stdout);
    savedFd = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    close(fd);
    capturing = true;
}

CaptureStdout::~CaptureStdout()
{
    text();
}

std::string CaptureStdout::text()
{
    if (!capturing)
        return captured;
    std::cout.flush();
    std::fflush(stdout);
    dup2(savedFd, STDOUT_FILENO);
    close(savedFd);
    capturing = false;
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    captured = content.str();
    std::remove(path.c_str());
    return captured;
}
