#pragma once

namespace brevane::utils {

// Allocations of a MiB or more (request bodies, inflated texts, decoded batches) get mappings of their
// own, so that their memory goes back to the system when they are freed. Without this, the allocator
// raises that threshold after the first such free and serves later large blocks from per-thread heaps,
// which keep the peak of every thread resident. Call once at start, before any thread is started.
void map_large_allocations_apart();

}  // namespace brevane::utils
