/*
 * Bodies with the signature of Body, so that a command table can point at them; the reads answer
 * JSON lists or an object, the writes answer null.
 */
#pragma once

#include "controllers/commands/context.hpp"

namespace brevane::commands::buckets {

[[nodiscard]] Result<std::string> get_buckets(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> get_bucket_settings(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> update_bucket_settings(const Context& context, const Args& args);
// A running call of this one can be cancelled.
[[nodiscard]] Result<std::string> get_bucket_log_counts(const Context& context, const Args& args);
[[nodiscard]] Result<std::string> delete_bucket(const Context& context, const Args& args);

}  // namespace brevane::commands::buckets
