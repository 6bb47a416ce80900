/*
 * Sends one blocking GET to the update server and turns a failed request into a failure value in
 * the reply, so that callers have a single result to look at.
 */
#include "ui/help/version_fetch.h"

#include <exception>

#include <httplib.h>

VersionReply fetchLatestVersion(const UpdateServer& server) {
  VersionReply reply;
  try {
    httplib::Client client(server.host, server.port);
    client.set_connection_timeout(kUpdateTimeoutSeconds, 0);
    client.set_read_timeout(kUpdateTimeoutSeconds, 0);
    client.set_write_timeout(kUpdateTimeoutSeconds, 0);
    const httplib::Result result = client.Get("/version.txt");
    if (!result) {
      const httplib::Error error = result.error();
      reply.failure = error == httplib::Error::Read || error == httplib::Error::Write ? VersionReply::kNoAnswer
                                                                                      : VersionReply::kUnreachable;
      return reply;
    }
    reply.status = result->status;
    reply.body = result->body;
  } catch (const std::exception&) {
    // The exception may have come after status or body was filled in, so the reply starts afresh.
    reply = VersionReply{};
    reply.failure = VersionReply::kUnreachable;
  }
  return reply;
}
