/*
 * Carries out update requests for windows and keeps the offers they refer to. A check stores its
 * offer in a map under the owner and a fresh id; later requests look that pair up and post a job
 * holding the resource. The map and the id counter are guarded by the mutex, while a resource's
 * contents are touched only by worker jobs, without the lock. An install needs an earlier
 * successful download of the same resource, or the combined request.
 */
#include "updater/service.hpp"

#include <fmt/format.h>
#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

#include "utils/json_value.hpp"

namespace brevane::updater {
namespace {

using nlohmann::json;

Error bad_rid(std::int64_t rid) {
  return make_error(ErrorKind::invalid, fmt::format("resource id {} is invalid", rid));
}

}  // namespace

UpdateService::UpdateService(UpdaterSettings settings, std::filesystem::path target)
    : settings_(std::move(settings)), target_(std::move(target)), worker_(runtime::IoRuntime::create(1)) {
  // The flag is a member, so the pointer stays good as long as the service, which cannot be
  // copied. It replaces any cancel pointer the caller had set.
  settings_.cancel = &cancel_;
}

UpdateService::~UpdateService() {
  cancel_ = true;  // a download in progress ends now rather than at its time limit
  // Pending jobs are dropped with the worker: their replies finish their requests unanswered.
  if (worker_.ok()) worker_->reset();
}

// Without a worker the job is never run and the caller gets the worker's start-up error at once,
// on its own thread.
void UpdateService::post(const Reply& reply, std::function<void()> job) {
  if (!worker_.ok()) return reply(worker_.error());
  boost::asio::post((*worker_)->executor(), std::move(job));
}

// The owner is part of the key, so an id held by another window looks the same as one that never
// existed.
std::shared_ptr<UpdateService::Resource> UpdateService::find(const std::string& owner, std::int64_t rid) {
  std::lock_guard lock(mutex_);
  auto it = resources_.find(Key{owner, rid});
  return it == resources_.end() ? nullptr : it->second;
}

void UpdateService::check(const std::string& owner, Reply reply) {
  post(reply, [this, owner, reply] {
    auto offer = check_for_update(settings_);
    if (!offer.ok()) return reply(std::move(offer).error());
    if (!offer->has_value()) return reply(std::string("null"));
    auto raw = utils::JsonValue::parse((*offer)->entry_json);
    // The record has to be complete before the offer is moved into the resource below.
    json record = {{"available", true},
                   {"currentVersion", (*offer)->current_version},
                   {"version", (*offer)->version},
                   {"date", (*offer)->date.empty() ? json(nullptr) : json((*offer)->date)},
                   {"body", (*offer)->notes.empty() ? json(nullptr) : json((*offer)->notes)},
                   {"rawJson", raw ? raw->get() : json(nullptr)}};
    auto resource = std::make_shared<Resource>(Resource{std::move(**offer), std::nullopt});
    {
      std::lock_guard lock(mutex_);
      // The id is read and advanced under one lock, so the record and the map key agree.
      record["rid"] = next_rid_;
      resources_[Key{owner, next_rid_++}] = std::move(resource);
    }
    reply(utils::dump_compact(record));
  });
}

// The lookup happens on the calling thread, before queueing. The job shares ownership of the
// resource, so closing the id meanwhile does not stop the job or free what it uses.
void UpdateService::run(const std::string& owner, std::int64_t rid, Steps steps, Reply reply) {
  auto resource = find(owner, rid);
  if (!resource) return reply(bad_rid(rid));
  post(reply, [this, resource, steps, reply] {
    // The resource is only touched here, on the worker thread, so one step sees the last one's result.
    if (steps != Steps::install) {
      auto bytes = download_update(resource->offer, settings_);
      if (!bytes.ok()) return reply(std::move(bytes).error());
      // Set only after a successful download; a failed retry leaves earlier verified bytes in
      // place.
      resource->verified = std::move(*bytes);
    }
    if (steps != Steps::download) {
      // Reached with nothing verified only for a plain install, since the combined request returns
      // early when its download fails.
      if (!resource->verified)
        return reply(make_error(ErrorKind::invalid, "the update has not been downloaded"));
      auto status = install_update(*resource->verified, target_, settings_);
      if (!status.ok()) return reply(std::move(status).error());
    }
    reply(std::string("null"));
  });
}

void UpdateService::download(const std::string& owner, std::int64_t rid, Reply reply) {
  run(owner, rid, Steps::download, std::move(reply));
}

void UpdateService::install(const std::string& owner, std::int64_t rid, Reply reply) {
  run(owner, rid, Steps::install, std::move(reply));
}

void UpdateService::download_and_install(const std::string& owner, std::int64_t rid, Reply reply) {
  run(owner, rid, Steps::download_and_install, std::move(reply));
}

Status UpdateService::close(const std::string& owner, std::int64_t rid) {
  std::lock_guard lock(mutex_);
  if (resources_.erase(Key{owner, rid}) == 0) return bad_rid(rid);
  return {};
}

// Jobs already queued for this owner keep their resource and still run.
void UpdateService::drop_owner(const std::string& owner) {
  std::lock_guard lock(mutex_);
  std::erase_if(resources_, [&](const auto& entry) { return entry.first.first == owner; });
}

}  // namespace brevane::updater
