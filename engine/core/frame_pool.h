#pragma once
// FramePool: the memory of routine frames, handed out from free lists of a few size classes.
//
// A routine's frame (its locals and arguments) is one heap block the compiler asks for at each
// start. Bullets, arcs and delays start routines by the hundred per second, so a finished
// frame's block goes to the free list of its size class and the next frame of that class takes
// it: once every class in use has been seen, starting a routine allocates nothing. Frames above
// the largest class come from the heap as before. The lists are per thread (a frame is made
// and destroyed on the thread that runs its routines), never shrink while it runs, like the
// game's pools, and are freed when it ends.

#include <cstddef>

namespace engine::frame_pool {

void* allocate(std::size_t size);
// `size` must be the one given to allocate, as a coroutine's sized delete gives it.
void release(void* block, std::size_t size) noexcept;

}  // namespace engine::frame_pool
