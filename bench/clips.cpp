// Time and peak memory of starting a clip, for each class of clip crafted to
// cost the mixer what no real clip costs, beside a plain clip of its kind and
// length: before (the mixer given the clip as it is, as the player gave it an
// Ogg Vorbis clip and a WAV clip at any rate) and after (the player's own
// path, which refuses the crafted ones). Each measurement runs in a child
// process of its own, from the load to the mixer's fourth buffer of output
// (or the refusal); its peak is the growth of the resident set (VmHWM, reset
// first). A child that dies is reported with its signal, one that takes over
// two minutes is stopped:
//   SDL_AUDIODRIVER=dummy build/bench/bench_clips
#include <SDL.h>
#include <SDL_mixer.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_start.h"
#include "bench/child_measure.h"
#include "media_synth.h"
#include "player/content/audio.h"
#include "player/vorbis_clips_support.h"
#include "player/wav_clips_support.h"

namespace {

constexpr int kBuffersToStart = 4;
constexpr unsigned kChildSeconds = 120;

std::atomic<int> mixed_buffers{0};

void CountBuffer(int, void*, int, void*) {
  ++mixed_buffers;
}

struct Figures {
  double ms = -1.0;
  double peak_mb = -1.0;
  bool started = false;
};

// Loads and starts the clip the way the player did before (the mixer given
// the bytes as they are) or does now; true when it plays.
bool Start(const std::vector<uint8_t>& clip, SoundKind kind, bool before, std::shared_ptr<TSound>& sound) {
  if (!before) {
    sound = TSound::FromBytes(clip, kind);
    if (!sound) return false;
    PlayMusic(sound);
    return true;
  }
  SDL_RWops* source = SDL_RWFromConstMem(clip.data(), static_cast<int>(clip.size()));
  Mix_Music* music = Mix_LoadMUSType_RW(source, kind == SoundKind::kWav ? MUS_WAV : MUS_OGG, 1);
  return music != nullptr && Mix_PlayMusic(music, 1) == 0;
}

// The child's part: the mixer started and running, then the clip loaded and
// started and the mixer's buffers counted.
Figures MeasureInChild(const std::vector<uint8_t>& clip, SoundKind kind, bool before) {
  alarm(kChildSeconds);
  InitAudio();
  Mix_RegisterEffect(MIX_CHANNEL_POST, CountBuffer, nullptr, nullptr);
  SDL_Delay(100);  // the mixer's thread runs
  malloc_trim(0);
  std::shared_ptr<TSound> sound;
  Figures figures;
  const WorkCost cost = MeasureWork([&] {
    figures.started = Start(clip, kind, before, sound);
    if (figures.started) {
      const int first = mixed_buffers.load();
      while (mixed_buffers.load() < first + kBuffersToStart) SDL_Delay(1);
    }
  });
  figures.ms = cost.ms;
  figures.peak_mb = cost.PeakRiseMb();
  return figures;
}

std::string Measure(const std::vector<uint8_t>& clip, SoundKind kind, bool before) {
  const auto child = InChild([&] { return MeasureInChild(clip, kind, before); });
  const int status = child.status;
  char text[96];
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
    std::snprintf(text, sizeof text, "over %u s (stopped)", kChildSeconds);
  } else if (WIFSIGNALED(status) || !child.complete) {
    std::snprintf(text, sizeof text, "died: %s", WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "?");
  } else {
    const Figures& figures = child.figures;
    std::snprintf(text, sizeof text, "%9.1f ms %8.1f MB  %s", figures.ms, figures.peak_mb,
                  figures.started ? "plays" : "refused");
  }
  return text;
}

struct ClipClass {
  std::string name;
  SoundKind kind;
  std::vector<uint8_t> worst;
  std::vector<uint8_t> plain;
};

CraftedSetup Books(int count, uint32_t entries) {
  CraftedSetup setup;
  setup.books.assign(static_cast<size_t>(count), CraftedCodebook{entries, 1});
  return setup;
}

std::vector<uint8_t> MonoWav(uint32_t rate, size_t bytes) {
  return RiffWave({WavChunk("fmt ", FormatBody(1, 1, rate, 16)), WavChunk("data", SoundBytes(bytes))});
}

std::vector<ClipClass> Classes() {
  const std::vector<uint8_t> ogg = SynthOgg(0.1f, 880, 220, 8000);
  return {
      {"Ogg: a codebook of 4194304 entries", SoundKind::kOggVorbis, CraftedOgg(Books(1, 4194304)),
       CraftedOgg(Books(1, 2))},
      {"Ogg: 255 codebooks of 524288 entries", SoundKind::kOggVorbis, CraftedOgg(Books(255, 524288)),
       CraftedOgg(Books(255, 2))},
      {"Ogg: 256 codebooks of 65536 entries", SoundKind::kOggVorbis, CraftedOgg(Books(256, 65536)),
       CraftedOgg(Books(256, 2))},
      {"Ogg: 13 codebooks of 65536 (the most that plays)", SoundKind::kOggVorbis, CraftedOgg(Books(13, 65536)),
       CraftedOgg(Books(13, 2))},
      {"Ogg: 1 sample a second (0.1 s at 8000)", SoundKind::kOggVorbis, WithOggRate(ogg, 1), ogg},
      {"WAV: 1 sample a second (8 KB, 16-bit mono)", SoundKind::kWav, MonoWav(1, 8192), MonoWav(8000, 8192)},
      {"WAV: 999 samples a second (8 KB)", SoundKind::kWav, MonoWav(999, 8192), MonoWav(1000, 8192)},
  };
}

}  // namespace

int main(int argc, char** argv) {
  StartLikeThePlayer(argc, argv);
  std::printf("time from the load to the mixer's %dth buffer, and peak memory growth; each a fresh process\n",
              kBuffersToStart);
  std::printf("%-50s %-5s %6s  %-34s %-34s\n", "class", "clip", "bytes", "before", "after");
  for (const ClipClass& c : Classes()) {
    for (const auto& [label, clip] : {std::pair{"worst", &c.worst}, std::pair{"plain", &c.plain}}) {
      std::printf("%-50s %-5s %6zu  %-34s %-34s\n", c.name.c_str(), label, clip->size(),
                  Measure(*clip, c.kind, true).c_str(), Measure(*clip, c.kind, false).c_str());
      std::fflush(stdout);
    }
  }
  return 0;
}
