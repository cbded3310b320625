#pragma once
// One HTTP request to a server the player named (the times board), answered on Linux
// (HttpClient.cpp, cpp-httplib); the page and Windows reach no server yet and answer "not reached".
// Called from a thread of its own: it waits for the answer.

#include <string>

struct HttpAnswer {
    bool reached = false; // false: no connection, or no answer in time
    int status = 0;
    std::string body;
};

// POSTs body (JSON) to server ("http://host:port") at path.
HttpAnswer httpPost(const std::string& server, const std::string& path, const std::string& body,
                    int connectSeconds, int answerSeconds);
