#pragma once
// What a slider's and a scrollbar's direction mean for the track: which axis the value runs
// along, and whether it grows against that axis. Both enums name the same four directions.
namespace engine {

/// The axis `d` runs along: 0 for LeftToRight and RightToLeft, 1 for the vertical two.
template <class Direction>
constexpr int SlideAxis(Direction d) {
    return d == Direction::LeftToRight || d == Direction::RightToLeft ? 0 : 1;
}

/// True when the value grows toward the left or downwards (RightToLeft, TopToBottom).
template <class Direction>
constexpr bool SlideReversed(Direction d) {
    return d == Direction::RightToLeft || d == Direction::TopToBottom;
}

}  // namespace engine
