// Tone sweeps encoded as WAV (by hand: a 44-byte header and the samples) or as
// Ogg Vorbis (libvorbisenc, variable bit rate).
#include "media_synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {

// Phase is accumulated step by step instead of computed as sin(2π·f·t), so the rising frequency
// never makes the wave jump. For example, 2.5 s at 44100 Hz gives 110250 samples.
std::vector<float> Sweep(float seconds, float start_hz, float end_hz, int rate) {
  const auto count = static_cast<size_t>(seconds * static_cast<float>(rate));
  std::vector<float> samples(count);
  double phase = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(count);
    const double hz = start_hz + (end_hz - start_hz) * t;
    phase += 2.0 * std::numbers::pi * hz / rate;
    // A short fade at both ends keeps the clip free of clicks.
    const double envelope = std::min({1.0, t * 20.0, (1.0 - t) * 20.0});
    samples[i] = static_cast<float>(0.5 * envelope * std::sin(phase));
  }
  return samples;
}

// Writes four bytes, lowest first.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

// 16-bit mono PCM uses two bytes per sample. The RIFF size 36 + data_size is the file length minus
// the 8-byte RIFF tag and size.
std::vector<uint8_t> SynthWav(float seconds, float start_hz, float end_hz, int rate) {
  const std::vector<float> samples = Sweep(seconds, start_hz, end_hz, rate);
  const auto data_size = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  Put32(out, 36 + data_size);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(rate));
  // Byte rate is rate × 2 bytes, followed by a block alignment of 2 and a sample size of 16 bits.
  Put32(out, static_cast<uint32_t>(rate * 2));
  Put16(out, 2);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, data_size);
  // The samples stay within ±0.5, so they reach about ±16383. The int16 cast keeps the
  // two's-complement bits when stored as uint16.
  for (const float sample : samples) Put16(out, static_cast<uint16_t>(static_cast<int16_t>(sample * 32767.0f)));
  return out;
}

// Returns an empty buffer if VBR setup at quality 0.3 fails.
std::vector<uint8_t> SynthOgg(float seconds, float start_hz, float end_hz, int rate) {
  const std::vector<float> samples = Sweep(seconds, start_hz, end_hz, rate);
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, rate, 0.3f) != 0) {
    vorbis_info_clear(&info);
    return {};
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);

  std::vector<uint8_t> out;
  ogg_packet header, header_comment, header_code;
  // The three header packets are flushed onto their own pages before any audio.
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  constexpr size_t kChunk = 1024;
  // The loop also runs once with done equal to the sample count, producing a count of 0 that
  // signals end of stream. For example, 2048 samples are written in chunks at done 0 and 1024, and
  // the end signal comes at 2048.
  for (size_t done = 0; done <= samples.size(); done += kChunk) {
    const size_t count = std::min(kChunk, samples.size() - std::min(done, samples.size()));
    if (count == 0) {
      vorbis_analysis_wrote(&dsp, 0);  // end of stream
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      // Only channel 0 is filled, since the encoder was set up for one channel.
      std::memcpy(buffer[0], samples.data() + done, count * sizeof(float));
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
    }
    // Drains every finished block and packet after each write, so pages are appended in stream
    // order.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
      }
    }
    if (count == 0) break;
  }
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  // Encoder state is torn down in the reverse order of its setup.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}
