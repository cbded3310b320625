/*
 * Sends one blocking JSON POST through a client made for that call alone.
 */
#include "platform/HttpClient.h"

#include <httplib.h>

HttpAnswer httpPost(const std::string& server, const std::string& path, const std::string& body,
                    int connectSeconds, int answerSeconds)
{
    httplib::Client client(server);
    client.set_connection_timeout(connectSeconds, 0);
    client.set_read_timeout(answerSeconds, 0);
    client.set_write_timeout(answerSeconds, 0);
    const httplib::Result result = client.Post(path, body, "application/json");
    // Without a response reached stays false; a 404 or 500 still counts as reached.
    if (!result)
        return {};
    return {true, result->status, result->body};
}
