// Short sound clips made from scratch for the demo show and the tests: a tone
// that sweeps between two pitches, as a WAV file or an Ogg Vorbis file.
#pragma once

#include <cstdint>
#include <vector>

// 16-bit mono PCM WAV.
std::vector<uint8_t> SynthWav(float seconds, float start_hz, float end_hz, int rate = 22050);
// Ogg Vorbis, mono; empty if the encoder refuses.
std::vector<uint8_t> SynthOgg(float seconds, float start_hz, float end_hz, int rate = 22050);
