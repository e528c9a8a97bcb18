/*
 * Builds the route table that the sessions match requests against, and ties the ingestion queue to
 * the one handler that needs it.
 */
#include "controllers/http/routes.hpp"

#include <memory>
#include <utility>

#include "controllers/http/api.hpp"
#include "controllers/http/ingestion.hpp"
#include "controllers/http/listener.hpp"
#include "controllers/mcp/handler.hpp"
#include "services/ingest_queue.hpp"

namespace brevane::http {

namespace asio = boost::asio;

Router make_router(services::SharedAppState state, Handler mcp) {
  Router router;
  router.state = std::move(state);
  router.port = kPort;
  // Accepted batches wait here for a storing task; one queue per state, so one per router.
  auto queue = std::make_shared<services::ingest::IngestQueue>();
  // The closure holds a share of the queue, so the queue lives as long as the route that stores
  // it.
  auto logs = [queue](services::SharedAppState s, Request r) -> asio::awaitable<Response> {
    auto pending =
        handle_log_post(std::move(s), std::move(r.headers), std::move(r.body), std::move(r.admitted), queue);
    co_return co_await std::move(pending);
  };
  // This is the only route with an admission step, so its upload waits for room before being read.
  router.routes.push_back({bh::verb::post, "/logs", true, logs, admit_log_body});
  router.routes.push_back({bh::verb::get, "/api/projects", false, handle_get_projects});
  router.routes.push_back({bh::verb::get, "/api/projects/:projectId/buckets", false, handle_get_buckets});
  router.routes.push_back({bh::verb::get, "/api/logs", false, handle_get_logs_api});
  router.routes.push_back({bh::verb::get, "/api/logs/tail", false, handle_get_logs_tail});
  // An unset handler falls back to handle_mcp_post. Without an admission step the body is read at
  // once, bounded by the session's body limit.
  router.routes.push_back({bh::verb::post, "/mcp", true, mcp ? std::move(mcp) : Handler(mcp::handle_mcp_post)});
  return router;
}

}  // namespace brevane::http
