#pragma once
// Large work split into pieces that run at once on a bounded number of threads: the first piece on
// the calling thread, each other on a thread of its own. Work of a single piece starts no thread.

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace keep {

// How many pieces `size` bytes make when no piece is smaller than `min_piece_size`: one for
// smaller work, never more than eight nor more than the processors.
std::size_t piece_count(std::size_t size, std::size_t min_piece_size);

// Starts `work` on a thread kept in `threads`, or does it here when no thread can be had.
void start_or_run(std::vector<std::jthread>& threads, const std::function<void()>& work);

// Runs work(0) to work(count - 1) at once and returns when all have ended. A piece that finds no
// thread to be had runs on the calling thread.
void run_pieces(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace keep
