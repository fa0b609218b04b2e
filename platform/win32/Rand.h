#pragma once
// The run-time library's general-purpose pseudo-random generator: values 0..32767, the same sequence for
// the same seed on every machine. It is kept apart from the C library's rand() so that nothing else in the
// process (Qt, the GL driver) can disturb the sequence. Used on the user-interface thread only.
namespace crt
{
constexpr int RAND_MAX_VALUE = 32767;

void srand(unsigned int seed);
int rand();
} // namespace crt
