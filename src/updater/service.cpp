#include "updater/service.hpp"

#include <fmt/format.h>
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
    : settings_(std::move(settings)), target_(std::move(target)) {
  settings_.cancel = &cancel_;
  worker_ = std::thread([this] { work(); });
}

UpdateService::~UpdateService() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cancel_ = true;  // a download in progress ends now rather than at its time limit
  wake_.notify_all();
  worker_.join();
}

void UpdateService::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void UpdateService::work() {
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Pending jobs are dropped at the end: their replies finish their requests unanswered.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

std::shared_ptr<UpdateService::Resource> UpdateService::find(const std::string& owner, std::int64_t rid) {
  std::lock_guard lock(mutex_);
  auto it = resources_.find(Key{owner, rid});
  return it == resources_.end() ? nullptr : it->second;
}

void UpdateService::check(const std::string& owner, Reply reply) {
  post([this, owner, reply = std::move(reply)] {
    auto offer = check_for_update(settings_);
    if (!offer.ok()) return reply(std::move(offer).error());
    if (!offer->has_value()) return reply(std::string("null"));
    auto raw = utils::JsonValue::parse((*offer)->entry_json);
    json record = {{"available", true},
                   {"currentVersion", (*offer)->current_version},
                   {"version", (*offer)->version},
                   {"date", (*offer)->date.empty() ? json(nullptr) : json((*offer)->date)},
                   {"body", (*offer)->notes.empty() ? json(nullptr) : json((*offer)->notes)},
                   {"rawJson", raw ? raw->get() : json(nullptr)}};
    auto resource = std::make_shared<Resource>(Resource{std::move(**offer), std::nullopt});
    {
      std::lock_guard lock(mutex_);
      record["rid"] = next_rid_;
      resources_[Key{owner, next_rid_++}] = std::move(resource);
    }
    reply(utils::dump_compact(record));
  });
}

void UpdateService::run(const std::string& owner, std::int64_t rid, bool fetch, bool write, Reply reply) {
  auto resource = find(owner, rid);
  if (!resource) return reply(bad_rid(rid));
  post([this, resource, fetch, write, reply = std::move(reply)] {
    // The resource is only touched here, on the worker thread, so one step sees the last one's result.
    if (fetch) {
      auto bytes = download_update(resource->offer, settings_);
      if (!bytes.ok()) return reply(std::move(bytes).error());
      resource->verified = std::move(*bytes);
    }
    if (write) {
      if (!resource->verified)
        return reply(make_error(ErrorKind::invalid, "the update has not been downloaded"));
      auto status = install_update(*resource->verified, target_, settings_);
      if (!status.ok()) return reply(std::move(status).error());
    }
    reply(std::string("null"));
  });
}

void UpdateService::download(const std::string& owner, std::int64_t rid, Reply reply) {
  run(owner, rid, true, false, std::move(reply));
}

void UpdateService::install(const std::string& owner, std::int64_t rid, Reply reply) {
  run(owner, rid, false, true, std::move(reply));
}

void UpdateService::download_and_install(const std::string& owner, std::int64_t rid, Reply reply) {
  run(owner, rid, true, true, std::move(reply));
}

Status UpdateService::close(const std::string& owner, std::int64_t rid) {
  std::lock_guard lock(mutex_);
  if (resources_.erase(Key{owner, rid}) == 0) return bad_rid(rid);
  return {};
}

void UpdateService::drop_owner(const std::string& owner) {
  std::lock_guard lock(mutex_);
  std::erase_if(resources_, [&](const auto& entry) { return entry.first.first == owner; });
}

}  // namespace brevane::updater
