// Show-level timings of the real player under a display (run it under
// scripts/with-xvfb). Each measurement runs in a child process of its own, this
// program started again, so every run starts the player afresh:
//   bench_show start <show.qlw> [runs]  the time from the program's start to
//       the first picture on screen, step by step through the start-up
//   bench_show loading [rounds]         pictures joining a 300-picture set per
//       second while its loader threads run, on every processor and pinned to
//       one (the child pins itself before it starts a thread, as taskset
//       does), one pool or six, in alternating rounds
//   bench_show frames [runs]            frame times with 400 pictures laid out
//       on the Wall (at 1280 x 1024 about 345 of them are in view)
//   bench_show sets [runs]              the time to the first picture (as with
//       start), the program's peak memory and the time from Escape to the end
//       of the program on shows of one, a thousand and 30,000 sets without
//       icons, all of one pool of four photos
//   bench_show shapes [runs]            the same on shows of a thousand custom
//       shapes, without icons and with 128 x 128 icons, and of 30,000 custom
//       shapes with 128 x 128 icons, whose one set shows a pool of four photos
//   bench_show records [runs]           a pool of eight photos, then the same
//       pool with four of them swapped for tiny records that declare enormous
//       pictures (bench/huge_records.h): the time until the set is prepared,
//       the program's peak memory, and how long the wait for the loader takes
//       when the viewer leaves 300 ms into the loading (Escape); then the
//       eight photos with a set icon of a gigabyte, and with a picture record
//       of a gigabyte among them (each a PNG header of 64 x 64 pixels, then
//       zeros), and with a record of a gigabyte whose PNG header, or JPEG
//       frame and scan header, declares 11585 x 11585 pixels (the most the
//       byte limit lets in), then zeros
//   bench_show junk [count] [runs]      16 photos after count one-byte records
//       (100,000 unless given) in one pool: the time to the first photo in
//       the set, built on a loader thread; then the same records as the set's
//       background pool, built on the main thread under the loading bar
//   bench_show pools [runs]             a set of a thousand pools of one photo
//       each: the loader threads alive at once, the threads of the program at
//       most and the time until every pool is built; then the same with the
//       address space limited to 4,000,000 KB (as ulimit -v does)
//   bench_show text [runs]              the program's peak memory and the time
//       from Escape to the end of the program (the run loop's last frame, the
//       end of 3D, the settings saved and the log closed) on a plain show of
//       short texts, one whose title has 75,000 distinct characters and one
//       whose ten sets have names of 1 MB each
//   bench_show clips [runs]             ten pictures, without clips, then each
//       with a 10-minute clip (16-bit 44.1 kHz stereo WAV, 106 MB; or Ogg
//       Vorbis), then each with an Ogg Vorbis clip of 256 MB (the 10-minute
//       clip's pages again and again, 39 hours): the program's peak memory
//       once the set is loaded and after each picture was brought forward in
//       turn as a click does, the time that bringing forward takes on the main
//       thread, and the time from the click until the mixer has played some
//       of the clip
// The photo shows of frames and loading are packed once, by the show packer, from
// generated 1600 x 1200 photos, and kept in the temporary folder.
#include <FreeImage.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/huge_records.h"
#include "bench/photo_bitmap.h"
#include "engine/api.h"
#include "media_synth.h"
#include "platform/core/platform_log.h"
#include "platform/core/stream.h"
#include "platform/core/utf16.h"
#include "platform/desktop/file_system.h"
#include "platform/display/display.h"
#include "platform/display/input.h"
#include "player/app/frame_timer.h"
#include "player/app/log.h"
#include "player/app/shared_state.h"
#include "player/content/audio.h"
#include "player/content/content_records.h"
#include "player/content/shape_table.h"
#include "player/desktop/file_association.h"
#include "player/desktop/settings.h"
#include "player/pictures/element.h"
#include "player/pictures/worker_threads.h"
#include "player/play_cycle.h"
#include "player/program.h"
#include "player/show/content_file.h"
#include "player/show/image_set.h"
#include "player/show/scene_cameras.h"
#include "player/ui/core_3d.h"
#include "player/ui/hud_wheel.h"
#include "player/ui/osd_item.h"
#include "player/ui/overlay_2d.h"
#include "player/ui/run_loop.h"
#include "player/vorbis_clips_support.h"
#include "show_packer.h"
#include "support/picture_heads.h"

extern "C" char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kResultFd = 3;
constexpr int kLoadedPictures = 300;
constexpr int kShownPictures = 400;
constexpr int kMeasuredFrames = 600;
constexpr double kGiveUpMs = 180000.0;
constexpr double kArrivalMs = 15000.0;
constexpr int kTextShowMs = 6000;

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// --- the child: one run of the player -----------------------------------------

// Results go to the parent as "name value" lines on a descriptor of their own;
// the player's log goes to standard output.
void Report(const std::string& name, double value) {
  dprintf(kResultFd, "%.3f %s\n", value, name.c_str());
}

// Processor time of the calling thread, in milliseconds: unlike the wall
// clock, it barely changes when other programs share the processors.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Marks the end of each step of the start-up: its wall-clock milliseconds
// (the first since the parent started this process) and the main thread's
// processor milliseconds.
class Timeline {
 public:
  explicit Timeline(double origin) : origin_(origin), last_(origin), last_cpu_(0.0) {}
  void Mark(const std::string& step) {
    const double now = NowMs();
    const double cpu = ThreadCpuMs();
    Report(step, now - last_);
    Report(step + " (cpu)", cpu - last_cpu_);
    last_ = now;
    last_cpu_ = cpu;
  }
  double Total() const { return NowMs() - origin_; }

 private:
  double origin_;
  double last_;
  double last_cpu_;
};

// One frame as the run loop makes it when nobody touches mouse or keys.
void Frame() {
  UpdateAll(1, 1, 1.0f);
  const MutexLock lock(GraphicsMutex);
  RenderWorld();
  DrawOverlay(1.0f, 0, MouseX(), MouseY());
  Flip(0);
}

// The run loop's preparation of its first frame.
void StartRunLoop() {
  const MutexLock lock(GraphicsMutex);
  LoadOverlayFonts();
  TitleAlpha = 10.0f;
  UpdateFrameDelta();
}

bool OnScreen(const TElement& element) {
  const auto& sprite = element.sprite;
  return sprite && sprite->Hidden() == 0 && sprite->brush && sprite->brush->alpha >= 0.5f &&
         EntityInView(sprite, MainCamera) != 0;
}

int PicturesOnScreen() {
  if (!CurrentSet) return 0;
  const MutexLock set_lock(SetPoolMutex);
  const MutexLock lock(GraphicsMutex);
  return static_cast<int>(std::count_if(CurrentSet->sprites->begin(), CurrentSet->sprites->end(),
                                        [](const auto& e) { return e && OnScreen(*e); }));
}

int PicturesInSet() {
  if (!CurrentSet) return 0;
  const MutexLock set_lock(SetPoolMutex);
  return CurrentSet->sprites->Count();
}

// Frames until the condition holds; false when it did not within kGiveUpMs.
bool FramesUntil(const std::function<bool()>& done) {
  const double start = NowMs();
  while (!done()) {
    if (NowMs() - start > kGiveUpMs) return false;
    Frame();
  }
  return true;
}

// The peak of this process's resident memory in MB.
double PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return -1.0;
}

// What Escape sets off once the run loop has ended: the end of the play cycle
// and of the program (the process then ends at once).
void LeaveAsEscapeDoes() {
  RemoveKeyEventHook();
  DraggedWheel = nullptr;
  FreeWheels();
  End3D();
  Settings->Save();
  EndSession();
}

// The start-up of MainBody and its first play cycle, step by step, then the
// run loop's frames until a picture of the first set is on screen; with
// escape, then the way out as Escape takes it, timed.
int ChildStart(const std::string& show, double origin, bool escape) {
  Timeline timeline(origin);
  timeline.Mark("program loaded");
  RegisterEmbeddedFiles();
  SetPlatformLogSink([](const std::string& message, int level) { Log(message, level); });
  InitCore();
  AllowedShapes = kDefaultAllowedShapes;
  timeline.Mark("modules");
  AssociateFileType("qlw", ProgramPath(), "Vistaloom Wrapper");
  timeline.Mark("file association");
  activeTimeout = 3600000;
  ElementCap = 0;
  SetLogLevel(10);
  StartSession();
  Settings = TSettings::LoadSettings();
  ApplySettings();
  timeline.Mark("log and settings");
  CopySettingsToGlobals();
  ContentHeader = LoadWrapper(show);
  if (!ContentHeader) return 1;
  timeline.Mark("content read");
  StartDisplay();
  timeline.Mark("display");
  InstallKeyEventHook();
  BuildOSD(200);
  timeline.Mark("on-screen items");
  // Each item made with its texture took MakeSprite's 10 ms pause (a set icon
  // is made without one, and gets it on the sets wheel's rim).
  Report("(on-screen items made)", OSDList.Count());
  Report("(their textures MB)",
         static_cast<double>(UsedVideoMemory - DisplayVideoMemory(GraphicsWidth(), GraphicsHeight())) / (1 << 20));
  SwitchToolSetToNextSet();
  timeline.Mark("tool set and first set");
  StartRunLoop();
  const double loop_start = NowMs();
  double joined = PicturesInSet() > 0 ? 0.0 : -1.0;
  int frames = 0;
  const bool shown = FramesUntil([&] {
    ++frames;
    if (joined < 0.0 && PicturesInSet() > 0) joined = NowMs() - loop_start;
    return PicturesOnScreen() > 0;
  });
  timeline.Mark("run loop to first picture");
  Report("(first picture joined the set)", joined);
  Report("(frames)", frames);
  Report("total", shown ? timeline.Total() : -1.0);
  Report("peak MB", PeakResidentMb());
  if (escape) {
    // The frame in which Escape is seen, then the end.
    const double pressed = NowMs();
    Frame();
    LeaveAsEscapeDoes();
    Report("Escape to exit", NowMs() - pressed);
  }
  return 0;
}

// The player started on a photo show with every picture fitting the budget:
// texture level 2 (256 pixels) and 512 MiB.
bool StartOnPhotoShow(const std::string& show) {
  RegisterEmbeddedFiles();
  InitCore();
  AllowedShapes = kDefaultAllowedShapes;
  SetLogLevel(0);
  ElementCap = 0;
  Settings = TSettings::LoadSettings();
  Settings->textureLevel = 2;
  Settings->targetVRAM = 512u << 20;
  ApplySettings();
  CopySettingsToGlobals();
  if (!LoadWrapper(show)) return false;
  StartDisplay();
  BuildOSD(200);
  StartRunLoop();
  return true;
}

// Loads the named set and runs frames until all its pictures have joined.
int ChildLoading(const std::string& show, const std::string& setName) {
  if (!StartOnPhotoShow(show)) return 1;
  const auto set = FindSet(setName);
  if (!set) return 1;
  const double start = NowMs();
  set->LoadSet();
  int frames = 0;
  const bool loaded = FramesUntil([&frames] {
    ++frames;
    return PicturesInSet() >= kLoadedPictures && ChildThreadCount == 0;
  });
  const double seconds = (NowMs() - start) / 1000.0;
  Report("pictures joining per second", loaded ? PicturesInSet() / seconds : 0.0);
  Report("(frames per second)", frames / seconds);
  Report("on screen when loaded", PicturesOnScreen());
  return 0;
}

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

int PicturesArrived(const TImageSet& set) {
  const MutexLock lock(SetPoolMutex);
  return static_cast<int>(std::count_if(set.sprites->begin(), set.sprites->end(), [](const auto& e) {
    return e->positionChanges > 1 && e->AtDestination() != 0;
  }));
}

// Loads 400 pictures, lets them all fly to their places at once (the bench
// skips the staggered fly-in, which would take 100 s), then times frames.
int ChildFrames(const std::string& show) {
  if (!StartOnPhotoShow(show)) return 1;
  const auto set = FindSet("Frames400");
  if (!set) return 1;
  double start = NowMs();
  set->LoadSet();
  if (!FramesUntil([] { return PicturesInSet() >= kShownPictures && ChildThreadCount == 0; })) return 1;
  Report("(loading s)", (NowMs() - start) / 1000.0);
  {
    const MutexLock lock(SetPoolMutex);
    for (const auto& element : *set->sprites) element->changeTime = 0.0f;
  }
  set->RepositionAllElements();
  start = NowMs();
  FramesUntil([&set, start] { return PicturesArrived(*set) >= kShownPictures || NowMs() - start > kArrivalMs; });
  Report("(arrival s)", (NowMs() - start) / 1000.0);
  Report("arrived", PicturesArrived(*set));
  // The frame of Frame(), its three parts timed apart.
  std::vector<double> times, updates, renders, flips;
  for (int i = 0; i < kMeasuredFrames; ++i) {
    const double frame_start = NowMs();
    UpdateAll(1, 1, 1.0f);
    const double updated = NowMs();
    const MutexLock lock(GraphicsMutex);
    RenderWorld();
    DrawOverlay(1.0f, 0, MouseX(), MouseY());
    const double rendered = NowMs();
    Flip(0);
    const double flipped = NowMs();
    times.push_back(flipped - frame_start);
    updates.push_back(updated - frame_start);
    renders.push_back(rendered - updated);
    flips.push_back(flipped - rendered);
  }
  Report("on screen", PicturesOnScreen());
  Report("p50 ms", Percentile(times, 0.50));
  Report("p95 ms", Percentile(times, 0.95));
  Report("p99 ms", Percentile(times, 0.99));
  Report("(update p50 ms)", Percentile(updates, 0.50));
  Report("(render p50 ms)", Percentile(renders, 0.50));
  Report("(flip p50 ms)", Percentile(flips, 0.50));
  return 0;
}

// Loads the set "Records" of a records show until its loader is done, or,
// with escape, leaves 300 ms into the loading as Escape does (the wait for
// the loader threads) and times that wait.
int ChildRecords(const std::string& show, bool escape) {
  const double opening = NowMs();
  if (!StartOnPhotoShow(show)) return 1;
  if (!escape) Report("(show opened s)", (NowMs() - opening) / 1000.0);
  const auto set = FindSet("Records");
  if (!set) return 1;
  const double start = NowMs();
  set->LoadSet();
  if (escape) {
    FramesUntil([start] { return NowMs() - start > 300.0; });
    const double leaving = NowMs();
    WaitChildThreads();
    Report("Escape: wait for the loader ms", NowMs() - leaving);
    return 0;
  }
  const bool loaded = FramesUntil([] { return ChildThreadCount == 0; });
  Report("prepared s", loaded ? (NowMs() - start) / 1000.0 : -1.0);
  Report("pictures in the set", PicturesInSet());
  Report("peak MB", PeakResidentMb());
  return 0;
}

// A whole play cycle of the show as the program runs it, left with Escape
// once the show has run for a while, then the program's own end.
int ChildText(const std::string& show) {
  RegisterEmbeddedFiles();
  SetPlatformLogSink([](const std::string& message, int level) { Log(message, level); });
  InitCore();
  AllowedShapes = kDefaultAllowedShapes;
  activeTimeout = 3600000;
  ElementCap = 0;
  SetLogLevel(10);
  fs::create_directories("Logs");  // the log file is written as well
  StartSession();
  Settings = TSettings::LoadSettings();
  ApplySettings();
  std::atomic<double> pressed{-1.0};
  std::thread viewer([&pressed] {
    std::this_thread::sleep_for(std::chrono::milliseconds(kTextShowMs));
    pressed = NowMs();
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    event.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    SDL_PushEvent(&event);
  });
  PlayCycle(show);
  Settings->Save();
  EndSession();
  const double ended = NowMs();
  viewer.join();
  Report("Escape to the end ms", ended - pressed);
  Report("peak MB", PeakResidentMb());
  return 0;
}

constexpr int kClipPictures = 10;
constexpr double kListeningMs = 300.0;

// Brings each picture of the set "Clips" forward in turn, as a click on it
// does, and lets its clip play a moment before the next: the peak memory once
// the set is loaded and at the end, and per click the time the bringing
// forward takes and the time until the mixer has played some of the clip.
int ChildClips(const std::string& show) {
  if (!StartOnPhotoShow(show)) return 1;
  const auto set = FindSet("Clips");
  if (!set || !InitAudio()) return 1;
  const double start = NowMs();
  set->LoadSet();
  if (!FramesUntil([] { return PicturesInSet() >= kClipPictures && ChildThreadCount == 0; })) return 1;
  Report("loaded s", (NowMs() - start) / 1000.0);
  Report("peak MB when loaded", PeakResidentMb());
  std::vector<std::shared_ptr<TElement>> pictures;
  {
    const MutexLock lock(SetPoolMutex);
    pictures = set->sprites->ToArray();
  }
  std::vector<double> activations, sounds;
  for (const auto& picture : pictures) {
    const double click = NowMs();
    set->DeactivateAllElements();
    picture->changeTime = static_cast<float>(activeTimeout);
    picture->MakeActive(MainCamera, nullptr, 0);
    activations.push_back(NowMs() - click);
    if (picture->audioData) {
      while (Mix_GetMusicPosition(picture->audioData->Music()) <= 0.0 && NowMs() - click < kGiveUpMs) SDL_Delay(1);
      sounds.push_back(NowMs() - click);
    }
    FramesUntil([click] { return NowMs() - click > kListeningMs; });
  }
  Report("peak MB after the clicks", PeakResidentMb());
  Report("click: bring forward ms (median)", Percentile(activations, 0.5));
  Report("click: bring forward ms (max)", Percentile(activations, 1.0));
  Report("click: to sound ms (median)", sounds.empty() ? -1.0 : Percentile(sounds, 0.5));
  Report("click: to sound ms (max)", sounds.empty() ? -1.0 : Percentile(sounds, 1.0));
  return 0;
}

// Loads the set "Records" and runs frames until its first picture has joined
// and until its loaders are done.
int ChildJunk(const std::string& show) {
  if (!StartOnPhotoShow(show)) return 1;
  // As the player logs: every record that gives no picture may cost a line.
  SetLogLevel(10);
  const auto set = FindSet("Records");
  if (!set) return 1;
  const double start = NowMs();
  set->LoadSet();
  Report("set loaded s", (NowMs() - start) / 1000.0);
  const bool joined = FramesUntil([] { return PicturesInSet() > 0; });
  Report("first photo in the set s", joined ? (NowMs() - start) / 1000.0 : -1.0);
  const bool loaded = FramesUntil([] { return ChildThreadCount == 0; });
  Report("all loaded s", loaded ? (NowMs() - start) / 1000.0 : -1.0);
  Report("photos in the set", PicturesInSet());
  return 0;
}

// The threads of this process now, from /proc.
int ThreadsNow() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
  }
  return -1;
}

// Loads the set "Many" of a thousand pools until every loader is done,
// counting the threads at most; with limit_kib, under that address-space
// limit.
int ChildPools(const std::string& show, long limit_kib) {
  Report("started", 1);
  if (limit_kib > 0) {
    const rlimit limit{static_cast<rlim_t>(limit_kib) * 1024, static_cast<rlim_t>(limit_kib) * 1024};
    setrlimit(RLIMIT_AS, &limit);
  }
  if (!StartOnPhotoShow(show)) return 1;
  const auto set = FindSet("Many");
  if (!set) return 1;
  const double start = NowMs();
  set->LoadSet();
  int loaders = PoolThreadCount;
  int threads = ThreadsNow();
  const bool loaded = FramesUntil([&] {
    loaders = std::max<int>(loaders, PoolThreadCount);
    threads = std::max(threads, ThreadsNow());
    return ChildThreadCount == 0;
  });
  Report("pool loader threads at most", loaders);
  Report("threads at most", threads);
  Report("all loaded s", loaded ? (NowMs() - start) / 1000.0 : -1.0);
  Report("photos in the set", PicturesInSet());
  Report("finished", 1);
  return 0;
}

void PinToOneProcessor() {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(sched_getcpu(), &set);
  sched_setaffinity(0, sizeof(set), &set);
}

int RunChild(const std::vector<std::string>& args) {
  // args: mode, origin, cores, then the mode's own.
  if (args.size() < 4) return 2;
  if (args[2] == "1") PinToOneProcessor();
  const std::string& mode = args[0];
  if (mode == "start" || mode == "start-escape") return ChildStart(args[3], std::stod(args[1]), mode != "start");
  if (mode == "loading" && args.size() >= 5) return ChildLoading(args[3], args[4]);
  if (mode == "frames") return ChildFrames(args[3]);
  if (mode == "records" || mode == "records-escape") return ChildRecords(args[3], mode == "records-escape");
  if (mode == "text") return ChildText(args[3]);
  if (mode == "clips") return ChildClips(args[3]);
  if (mode == "junk") return ChildJunk(args[3]);
  if (mode == "pools" && args.size() >= 5) return ChildPools(args[3], std::atol(args[4].c_str()));
  return 2;
}

// --- the parent: runs children and sums up ----------------------------------

using Results = std::vector<std::pair<std::string, double>>;

// Starts this program again with the arguments and collects its results.
Results Spawn(const std::string& mode, int cores, const std::vector<std::string>& rest) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  std::vector<std::string> args = {"/proc/self/exe", "--child", mode, std::to_string(NowMs()), std::to_string(cores)};
  args.insert(args.end(), rest.begin(), rest.end());
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], kResultFd);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  Results results;
  if (spawned == 0) {
    FILE* in = fdopen(pipe_fds[0], "r");
    char name[128];
    double value = 0.0;
    while (std::fscanf(in, " %lf %127[^\n]", &value, name) == 2) results.emplace_back(name, value);
    std::fclose(in);
    int status = 0;
    waitpid(child, &status, 0);
  } else {
    close(pipe_fds[0]);
  }
  return results;
}

void PrintRuns(const std::string& title, const std::vector<Results>& runs) {
  std::printf("%s\n", title.c_str());
  if (runs.empty() || runs.front().empty()) {
    std::printf("  (no results)\n");
    return;
  }
  for (size_t row = 0; row < runs.front().size(); ++row) {
    std::printf("  %-28s", runs.front()[row].first.c_str());
    std::vector<double> values;
    for (const auto& run : runs) {
      if (row < run.size()) values.push_back(run[row].second);
    }
    for (const double v : values) std::printf(" %9.1f", v);
    std::sort(values.begin(), values.end());
    std::printf("   median %9.1f\n", values[values.size() / 2]);
  }
}

// 1600 x 1200 photos written as JPEG files into a pool folder.
void WritePhotos(const fs::path& pool, int first, int count) {
  fs::create_directories(pool);
  for (int i = first; i < first + count; ++i) {
    FIBITMAP* bitmap = MakePhotoBitmap(1600 + i % 7, 1200);
    const fs::path file = pool / (std::to_string(1000 + i) + ".jpg");
    FreeImage_Save(FIF_JPEG, bitmap, file.c_str(), JPEG_QUALITYGOOD);
    FreeImage_Unload(bitmap);
  }
}

// The photo show, packed once: one set of 300 photos in one pool, the same in
// six pools of 50, and a set of 400 on the Wall, where all are in view.
std::string PhotoShow() {
  const fs::path folder = fs::temp_directory_path() / "vistaloom_bench_photos";
  const fs::path show = folder / "photos.qlw";
  if (fs::exists(show)) return show;
  std::printf("making the photo show in %s...\n", folder.c_str());
  std::fflush(stdout);
  fs::remove_all(folder);
  WritePhotos(folder / "show/Pictures/Photos", 0, kLoadedPictures);
  WritePhotos(folder / "show/Pictures/More", kLoadedPictures, kShownPictures - kLoadedPictures);
  std::string parts;
  for (int p = 0; p < 6; ++p) {
    const std::string name = "Part" + std::to_string(p + 1);
    fs::create_directories(folder / "show/Pictures" / name);
    for (int i = p * 50; i < p * 50 + 50; ++i) {
      const std::string file = std::to_string(1000 + i) + ".jpg";
      fs::create_hard_link(folder / "show/Pictures/Photos" / file, folder / "show/Pictures" / name / file);
    }
    parts += (p == 0 ? "" : ",") + name;
  }
  std::FILE* sets = std::fopen((folder / "show/sets.txt").c_str(), "w");
  std::fprintf(sets, "*Tools||||||0|0\nOne300|Photos||1|||0|0\nSix300|%s||1|||0|0\nFrames400|Photos,More||8|||0|0\n",
               parts.c_str());
  std::fclose(sets);
  std::FILE* about = std::fopen((folder / "show/show.txt").c_str(), "w");
  std::fprintf(about, "title=Photo bench\n");
  std::fclose(about);
  SetLogLevel(0);
  const std::string error = PackShow((folder / "show").string(), show.string());
  if (!error.empty()) std::fprintf(stderr, "bench_show: %s\n", error.c_str());
  return show;
}

int BenchStart(const std::string& show, int runs) {
  std::vector<Results> all;
  for (int i = 0; i < runs; ++i) all.push_back(Spawn("start", 0, {show}));
  PrintRuns("Time to the first picture (ms per step, each run a fresh process):", all);
  return 0;
}

// The start to the first picture, then Escape to the end, of each run.
void BenchStartAndEscape(const std::string& title, const std::string& show, int runs) {
  std::vector<Results> all;
  for (int i = 0; i < runs; ++i) all.push_back(Spawn("start-escape", 0, {show}));
  PrintRuns(title, all);
}

int BenchLoading(int rounds) {
  const std::string show = PhotoShow();
  for (const char* set : {"One300", "Six300"}) {
    std::vector<Results> every, one;
    for (int i = 0; i < rounds; ++i) {
      every.push_back(Spawn("loading", 0, {show, set}));
      one.push_back(Spawn("loading", 1, {show, set}));
    }
    PrintRuns(std::string(set) + ", loaders on every processor:", every);
    PrintRuns(std::string(set) + ", pinned to one processor:", one);
  }
  return 0;
}

int BenchFrames(int runs) {
  const std::string show = PhotoShow();
  std::vector<Results> all;
  for (int i = 0; i < runs; ++i) all.push_back(Spawn("frames", 0, {show}));
  PrintRuns("Frames with 400 pictures on the Wall (those in view counted):", all);
  return 0;
}

// --- content files written field by field -----------------------------------

// The header of a version 2 content file with its title, and the set count.
void WriteShowHeader(TStream& out, const std::string& title, int32_t sets) {
  out.WriteInt(2);
  out.WriteInt(1);
  out.WriteInt(8);
  for (int i = 0; i < 6; ++i) WriteString16(out, i == 0 ? title : "");
  out.WriteInt(sets);
}

// A set record: the Wall (the tool set has no shape), no view time, and no
// icon unless its length is given (the caller writes its bytes then).
void WriteSetRecord(TStream& out, bool tool, const std::string& name, const std::string& pools, const std::string& next,
                    int32_t icon_length = 0, const std::string& backgrounds = "") {
  out.WriteInt(1);
  out.WriteInt(tool ? 1 : 0);
  WriteString16(out, name);
  out.WriteInt(0);  // randomize
  out.WriteInt(0);  // auto-activate
  WriteString16(out, pools);
  WriteString16(out, backgrounds);
  WriteString16(out, tool ? "" : "8");
  WriteString16(out, "");
  out.WriteInt(0);  // view duration
  WriteString16(out, next);
  out.WriteInt(icon_length);
}

// A pool record of the pictures' bytes as its image records.
void WritePool(TStream& out, const std::string& name, const std::vector<std::vector<uint8_t>>& pictures,
               int32_t background = 0) {
  out.WriteInt(1);
  WriteString16(out, name);
  out.WriteInt(background);
  out.WriteInt(static_cast<int32_t>(pictures.size()));
  for (const auto& bytes : pictures) {
    out.WriteInt(1);
    out.WriteInt(static_cast<int32_t>(bytes.size()));
    out.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
}

// One pool with the pictures' bytes as its image records, and no element data.
void WritePoolAndEnd(TStream& out, const std::string& name, const std::vector<std::vector<uint8_t>>& pictures) {
  out.WriteInt(1);
  WritePool(out, name, pictures);
  out.WriteInt(0);  // no element data
}

// A picture file of length bytes that is a picture's head (a PNG header of
// 64 x 64 pixels unless given), then zeros, written straight to the file.
void WriteHeaderThenZeros(TStream& out, int32_t length, const std::vector<uint8_t>& head = PngHead(64)) {
  out.WriteBytes(head.data(), std::ssize(head));
  const std::vector<uint8_t> zeros(size_t{1} << 20, 0);
  for (int64_t left = length - std::ssize(head); left > 0;) {
    const int64_t block = std::min<int64_t>(left, std::ssize(zeros));
    out.WriteBytes(zeros.data(), block);
    left -= block;
  }
}

void SaveBytes(const TStream& file, const std::string& path) {
  const std::vector<uint8_t>& bytes = file.Bytes();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
}

// --- the shows of many sets ------------------------------------------------------

// A tool set that follows with "S0", and sets S0 to S<count - 1> of the pool
// "P", each followed by the next: none has an icon, so the sets wheel shows
// the missing-icon picture for every one. Written once to the temporary folder.
std::string ManySetsShow(int count) {
  const fs::path folder = fs::temp_directory_path() / "vistaloom_bench_sets";
  const fs::path show = folder / ("sets" + std::to_string(count) + ".qlw");
  if (fs::exists(show)) return show;
  fs::create_directories(folder);
  const auto file = TStream::FromBytes();
  WriteShowHeader(*file, "Sets bench", count + 1);
  WriteSetRecord(*file, true, "*Tools", "", "S0");
  for (int i = 0; i < count; ++i) {
    WriteSetRecord(*file, false, "S" + std::to_string(i), "P", "S" + std::to_string((i + 1) % count));
  }
  std::vector<std::vector<uint8_t>> photos;
  for (int i = 0; i < 4; ++i) photos.push_back(MakePhotoJpeg(800 + i, 600, JPEG_QUALITYNORMAL));
  WritePoolAndEnd(*file, "P", photos);
  SaveBytes(*file, show);
  return show;
}

int BenchSets(int runs) {
  for (const int count : {1, 1000, 30000}) {
    BenchStartAndEscape(std::to_string(count) + (count == 1 ? " set" : " sets") +
                            " without icons (ms per step, each run a fresh process):",
                        ManySetsShow(count), runs);
  }
  return 0;
}

// --- the shows of many custom shapes -------------------------------------------

// A custom-shape record: four vertices on a square facing the camera, and the
// icon's file bytes (none when empty).
void WriteCustomShape(TStream& out, const std::string& name, const std::vector<uint8_t>& icon) {
  out.WriteInt(1);
  WriteString16(out, name);
  out.WriteFloat(4.0f);  // camera distance
  out.WriteFloat(0.1f);  // turning speed
  out.WriteInt(4);
  for (int v = 0; v < 4; ++v) {
    const float x = static_cast<float>(v % 2) * 2.0f - 1.0f;
    const float y = static_cast<float>(v / 2) * 2.0f - 1.0f;
    for (const float value : {x, y, 0.0f, 0.0f, 0.0f, 0.0f}) out.WriteFloat(value);
  }
  out.WriteInt(static_cast<int32_t>(icon.size()));
  if (!icon.empty()) out.WriteBytes(icon.data(), std::ssize(icon));
}

// A PNG icon of side x side pixels in a colour of the shape's own.
std::vector<uint8_t> ShapeIconPng(int index, int side) {
  FIBITMAP* bitmap = FreeImage_Allocate(side, side, 24);
  RGBQUAD colour{static_cast<BYTE>(index * 37), static_cast<BYTE>(index * 11), static_cast<BYTE>(255 - index % 256), 0};
  FreeImage_FillBackground(bitmap, &colour);
  return EncodeAndUnload(bitmap, FIF_PNG, PNG_DEFAULT);
}

// A version 3 content file of count custom shapes, with icons of the given
// side (none for 0), a tool set that follows with "S0", and the set S0 of the
// pool "P" on the Wall. Written once to the temporary folder.
std::string ManyShapesShow(int count, int icon_side) {
  const fs::path folder = fs::temp_directory_path() / "vistaloom_bench_shapes";
  const fs::path show = folder / ("shapes" + std::to_string(count) + "x" + std::to_string(icon_side) + ".qlw");
  if (fs::exists(show)) return show;
  fs::create_directories(folder);
  const auto file = TStream::FromBytes();
  file->WriteInt(3);
  for (int i = 0; i < 6; ++i) WriteString16(*file, i == 0 ? "Shapes bench" : "");
  file->WriteInt(count);
  for (int i = 0; i < count; ++i) {
    WriteCustomShape(*file, "Shape" + std::to_string(i),
                     icon_side > 0 ? ShapeIconPng(i, icon_side) : std::vector<uint8_t>{});
  }
  file->WriteInt(2);
  WriteSetRecord(*file, true, "*Tools", "", "S0");
  WriteSetRecord(*file, false, "S0", "P", "S0");
  std::vector<std::vector<uint8_t>> photos;
  for (int i = 0; i < 4; ++i) photos.push_back(MakePhotoJpeg(800 + i, 600, JPEG_QUALITYNORMAL));
  WritePoolAndEnd(*file, "P", photos);
  SaveBytes(*file, show);
  return show;
}

int BenchShapes(int runs) {
  BenchStartAndEscape(
      "A thousand custom shapes without icons (ms per step, each run a fresh process):", ManyShapesShow(1000, 0), runs);
  BenchStartAndEscape("A thousand custom shapes with 128 x 128 icons:", ManyShapesShow(1000, 128), runs);
  BenchStartAndEscape("30,000 custom shapes with 128 x 128 icons:", ManyShapesShow(30000, 128), runs);
  return 0;
}

// --- the records show ---------------------------------------------------------

// A content file written field by field: a tool set that follows with the set
// "Records", whose one pool holds the pictures' bytes as its image records.
void WriteRecordsShow(const std::string& path, const std::vector<std::vector<uint8_t>>& pictures) {
  const auto file = TStream::FromBytes();
  WriteShowHeader(*file, "Records bench", 2);
  WriteSetRecord(*file, true, "*Tools", "", "Records");
  WriteSetRecord(*file, false, "Records", "Records", "");
  WritePoolAndEnd(*file, "Records", pictures);
  SaveBytes(*file, path);
}

std::vector<std::vector<uint8_t>> EightPhotos() {
  std::vector<std::vector<uint8_t>> photos;
  for (int i = 0; i < 8; ++i) photos.push_back(MakePhotoJpeg(1600 + i, 1200, JPEG_QUALITYGOOD));
  return photos;
}

// The plain show (eight 1600 x 1200 photos) and the records show (four of
// them, then the four records), written once to the temporary folder.
std::pair<std::string, std::string> RecordsShows() {
  const fs::path folder = fs::temp_directory_path() / "vistaloom_bench_records";
  const fs::path plain = folder / "plain.qlw";
  const fs::path records = folder / "records.qlw";
  if (fs::exists(plain) && fs::exists(records)) return {plain, records};
  std::printf("making the records shows in %s...\n", folder.c_str());
  std::fflush(stdout);
  fs::create_directories(folder);
  std::vector<std::vector<uint8_t>> photos = EightPhotos();
  WriteRecordsShow(plain, photos);
  photos.resize(4);
  for (auto& record : HugeRecords()) photos.push_back(std::move(record.bytes));
  WriteRecordsShow(records, photos);
  return {plain, records};
}

constexpr int32_t kGigabyte = 1 << 30;

// The eight photos, and the set's icon a PNG header and then zeros, a
// gigabyte in all. Written once to the temporary folder.
std::string HugeIconShow(const std::vector<std::vector<uint8_t>>& photos) {
  const fs::path show = fs::temp_directory_path() / "vistaloom_bench_records" / "icon.qlw";
  if (fs::exists(show)) return show;
  const auto file = TStream::OpenWrite(show);
  WriteShowHeader(*file, "Records bench", 2);
  WriteSetRecord(*file, true, "*Tools", "", "Records");
  WriteSetRecord(*file, false, "Records", "Records", "", kGigabyte);
  WriteHeaderThenZeros(*file, kGigabyte);
  WritePoolAndEnd(*file, "Records", photos);
  file->Close();
  return show;
}

// The eight photos with a picture record among them that is a picture's head
// (a PNG header unless given) and then zeros, a gigabyte in all. Written once
// to the temporary folder.
std::string HugeRecordShow(const std::vector<std::vector<uint8_t>>& photos, const std::string& name = "record",
                           const std::vector<uint8_t>& head = PngHead(64)) {
  const fs::path show = fs::temp_directory_path() / "vistaloom_bench_records" / (name + ".qlw");
  if (fs::exists(show)) return show;
  const auto file = TStream::OpenWrite(show);
  WriteShowHeader(*file, "Records bench", 2);
  WriteSetRecord(*file, true, "*Tools", "", "Records");
  WriteSetRecord(*file, false, "Records", "Records", "");
  file->WriteInt(1);
  file->WriteInt(1);
  WriteString16(*file, "Records");
  file->WriteInt(0);
  file->WriteInt(static_cast<int32_t>(photos.size()) + 1);
  for (size_t i = 0; i < photos.size(); ++i) {
    if (i == photos.size() / 2) {
      file->WriteInt(1);
      file->WriteInt(kGigabyte);
      WriteHeaderThenZeros(*file, kGigabyte, head);
    }
    file->WriteInt(1);
    file->WriteInt(static_cast<int32_t>(photos[i].size()));
    file->WriteBytes(photos[i].data(), std::ssize(photos[i]));
  }
  file->WriteInt(0);  // no element data
  file->Close();
  return show;
}

int BenchRecords(int runs) {
  const auto [plain, records] = RecordsShows();
  const auto photos = EightPhotos();
  const std::string icon = HugeIconShow(photos);
  const std::string record = HugeRecordShow(photos);
  // The largest square picture the byte limit lets in.
  constexpr int kLargestSide = 11585;
  const std::string png_record = HugeRecordShow(photos, "record_png", PngHead(kLargestSide));
  const std::string jpeg_record = HugeRecordShow(photos, "record_jpeg", JpegHead(kLargestSide));
  for (const auto& [title, show] :
       {std::pair{"Eight photos:", plain}, std::pair{"Four photos, four records:", records},
        std::pair{"Eight photos, a set icon of a gigabyte:", icon},
        std::pair{"Eight photos and a picture record of a gigabyte:", record},
        std::pair{"Eight photos and a record of a gigabyte whose PNG header declares 11585 x 11585:", png_record},
        std::pair{"Eight photos and a record of a gigabyte whose JPEG frame declares 11585 x 11585:", jpeg_record}}) {
    std::vector<Results> loads, escapes;
    for (int i = 0; i < runs; ++i) {
      loads.push_back(Spawn("records", 0, {show}));
      escapes.push_back(Spawn("records-escape", 0, {show}));
    }
    PrintRuns(title, loads);
    PrintRuns("  and leaving 300 ms into the loading:", escapes);
  }
  return 0;
}

// --- the long texts shows ---------------------------------------------------------

constexpr int kDistinctTitleCharacters = 75000;
constexpr int kLongNameSets = 10;
constexpr size_t kLongNameBytes = 1 << 20;

// Distinct characters from the Latin letters on, past the surrogates: the
// first of them have glyphs in the title's font, the ideographs after them not.
std::string DistinctCharacters(int count) {
  std::string text;
  uint32_t code = 0xA0;
  for (int i = 0; i < count; ++i, ++code) {
    if (code == 0xD800) code = 0xE000;
    AppendUtf8(text, code);
  }
  return text;
}

// A set name of about 1 MB: its number, then letters and accented letters.
std::string LongSetName(int index) {
  std::string name = "Set " + std::to_string(index) + " ";
  for (uint32_t i = 0; name.size() < kLongNameBytes; ++i) AppendUtf8(name, i % 3 == 0 ? 0xE0 + i % 24 : 'a' + i % 26);
  return name;
}

// A show of the title and set names given, whose sets follow one another in
// a ring, each of a pool of four photos on the Wall.
std::string TextShow(const std::string& file_name, const std::string& title, const std::vector<std::string>& names) {
  const fs::path folder = fs::temp_directory_path() / "vistaloom_bench_text";
  const fs::path show = folder / file_name;
  if (fs::exists(show)) return show;
  fs::create_directories(folder);
  const auto file = TStream::FromBytes();
  WriteShowHeader(*file, title, static_cast<int32_t>(names.size()) + 1);
  WriteSetRecord(*file, true, "*Tools", "", names.front());
  for (size_t i = 0; i < names.size(); ++i) {
    WriteSetRecord(*file, false, names[i], "P", names[(i + 1) % names.size()]);
  }
  std::vector<std::vector<uint8_t>> photos;
  for (int i = 0; i < 4; ++i) photos.push_back(MakePhotoJpeg(800 + i, 600, JPEG_QUALITYNORMAL));
  WritePoolAndEnd(*file, "P", photos);
  SaveBytes(*file, show);
  return show;
}

int BenchText(int runs) {
  std::vector<std::string> short_names, long_names;
  for (int i = 0; i < kLongNameSets; ++i) {
    short_names.push_back("Set " + std::to_string(i));
    long_names.push_back(LongSetName(i));
  }
  const std::vector<std::pair<std::string, std::string>> shows = {
      {"A plain show (title and ten sets of short names):", TextShow("plain.qlw", "Text bench", short_names)},
      {"A title of 75,000 distinct characters:",
       TextShow("title.qlw", DistinctCharacters(kDistinctTitleCharacters), short_names)},
      {"Ten sets with names of 1 MB each:", TextShow("names.qlw", "Text bench", long_names)},
  };
  for (const auto& [title, show] : shows) {
    std::vector<Results> all;
    for (int i = 0; i < runs; ++i) all.push_back(Spawn("text", 0, {show}));
    PrintRuns(title, all);
  }
  return 0;
}

// --- the clips shows -------------------------------------------------------------

constexpr int kClipSeconds = 600;
constexpr uint32_t kClipRate = 44100;

// An audio record of a 10-minute 16-bit stereo WAV: a tone, written a second
// at a time.
void WriteLongWavRecord(TStream& out) {
  const uint32_t frame = 4;
  const uint32_t data = kClipSeconds * kClipRate * frame;
  const auto put = [&out](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.WriteByte(static_cast<int8_t>(value >> (8 * i)));
  };
  out.WriteInt(1);
  out.WriteInt(static_cast<int32_t>(44 + data));
  out.WriteString("RIFF");
  put(36 + data, 4);
  out.WriteString("WAVEfmt ");
  put(16, 4);
  put(1, 2);
  put(2, 2);
  put(kClipRate, 4);
  put(kClipRate * frame, 4);
  put(frame, 2);
  put(16, 2);
  out.WriteString("data");
  put(data, 4);
  std::vector<int16_t> second(kClipRate * 2);
  for (size_t i = 0; i < second.size(); ++i) {
    second[i] =
        static_cast<int16_t>(8000.0 * std::sin(static_cast<double>(i / 2) * 2.0 * 3.14159265 * 440.0 / kClipRate));
  }
  for (int i = 0; i < kClipSeconds; ++i) out.WriteBytes(second.data(), std::ssize(second) * 2);
}

constexpr int64_t kLongOggBytes = int64_t{256} << 20;

// A content file of a tool set that follows with the set "Clips", whose one
// pool holds ten photos, each with element data carrying a clip of the given
// kind ("wav", "ogg", "long-ogg") or none (""). Written once to the temporary
// folder.
std::string ClipsShow(const std::string& kind) {
  const fs::path folder = fs::temp_directory_path() / "vistaloom_bench_clips";
  const fs::path show = folder / ((kind.empty() ? std::string("plain") : kind) + ".qlw");
  if (fs::exists(show)) return show;
  std::printf("making the %s clips show in %s...\n", kind.empty() ? "plain" : kind.c_str(), folder.c_str());
  std::fflush(stdout);
  fs::create_directories(folder);
  const fs::path part = show.string() + ".part";
  const auto out = TStream::OpenWrite(part);
  if (!out) return show;
  WriteShowHeader(*out, "Clips bench", 2);
  WriteSetRecord(*out, true, "*Tools", "", "Clips");
  WriteSetRecord(*out, false, "Clips", "Clips", "");
  out->WriteInt(1);
  out->WriteInt(1);
  WriteString16(*out, "Clips");
  out->WriteInt(0);
  out->WriteInt(kClipPictures);
  std::vector<int32_t> offsets;
  for (int i = 0; i < kClipPictures; ++i) {
    const std::vector<uint8_t> photo = MakePhotoJpeg(800 + i, 600, JPEG_QUALITYNORMAL);
    offsets.push_back(static_cast<int32_t>(out->Pos()));
    out->WriteInt(1);
    out->WriteInt(static_cast<int32_t>(photo.size()));
    out->WriteBytes(photo.data(), std::ssize(photo));
  }
  std::vector<uint8_t> ogg;
  if (kind == "ogg" || kind == "long-ogg") ogg = SynthOgg(kClipSeconds, 220, 880, kClipRate);
  if (kind == "long-ogg") ogg = RepeatedOgg(ogg, kLongOggBytes);
  out->WriteInt(kind.empty() ? 0 : kClipPictures);
  for (int i = 0; !kind.empty() && i < kClipPictures; ++i) {
    out->WriteInt(4);
    out->WriteInt(offsets[static_cast<size_t>(i)]);
    for (int s = 0; s < 4; ++s) WriteString16(*out, "");  // name, link, its caption, details
    out->WriteInt(0);                                     // no sub-picture
    if (kind == "wav") {
      WriteLongWavRecord(*out);
    } else {
      out->WriteInt(2);
      out->WriteInt(static_cast<int32_t>(ogg.size()));
      out->WriteBytes(ogg.data(), std::ssize(ogg));
    }
  }
  out->Close();
  fs::rename(part, show);
  return show;
}

int BenchClips(int runs) {
  for (const auto& [title, kind] : {std::pair{"Ten pictures without clips:", ""},
                                    std::pair{"Ten pictures, each with a 10-minute WAV (106 MB):", "wav"},
                                    std::pair{"Ten pictures, each with a 10-minute Ogg Vorbis clip:", "ogg"},
                                    std::pair{"Ten pictures, each with an Ogg Vorbis clip of 256 MB:", "long-ogg"}}) {
    const std::string show = ClipsShow(kind);
    std::vector<Results> all;
    for (int i = 0; i < runs; ++i) all.push_back(Spawn("clips", 0, {show}));
    PrintRuns(title, all);
  }
  return 0;
}

// --- the junk records shows ----------------------------------------------------

// Sixteen photos after count one-byte records in the pool of the set
// "Records", or, as backgrounds, the records as the set's background pool
// beside the photos' pool. Written once to the temporary folder.
std::string JunkShow(int count, bool as_backgrounds) {
  const fs::path folder = fs::temp_directory_path() / "vistaloom_bench_junk";
  const fs::path show = folder / ((as_backgrounds ? "backgrounds" : "pictures") + std::to_string(count) + ".qlw");
  if (fs::exists(show)) return show;
  fs::create_directories(folder);
  std::vector<std::vector<uint8_t>> photos;
  for (int i = 0; i < 16; ++i) photos.push_back(MakePhotoJpeg(1600 + i, 1200, JPEG_QUALITYGOOD));
  const std::vector<std::vector<uint8_t>> junk(static_cast<size_t>(count), std::vector<uint8_t>{0});
  const auto file = TStream::OpenWrite(show);
  WriteShowHeader(*file, "Junk bench", 2);
  WriteSetRecord(*file, true, "*Tools", "", "Records");
  if (as_backgrounds) {
    WriteSetRecord(*file, false, "Records", "Photos", "", 0, "Junk");
    file->WriteInt(2);
    WritePool(*file, "Photos", photos);
    WritePool(*file, "Junk", junk, 1);
  } else {
    WriteSetRecord(*file, false, "Records", "Records", "");
    std::vector<std::vector<uint8_t>> pictures = junk;
    pictures.insert(pictures.end(), photos.begin(), photos.end());
    file->WriteInt(1);
    WritePool(*file, "Records", pictures);
  }
  file->WriteInt(0);  // no element data
  file->Close();
  return show;
}

int BenchJunk(int count, int runs) {
  for (const bool backgrounds : {false, true}) {
    const std::string show = JunkShow(count, backgrounds);
    std::vector<Results> all;
    for (int i = 0; i < runs; ++i) all.push_back(Spawn("junk", 0, {show}));
    PrintRuns(std::to_string(count) + (backgrounds ? " one-byte records as the background pool, 16 photos:"
                                                   : " one-byte records, then 16 photos, in one pool:"),
              all);
  }
  return 0;
}

// --- the thousand pools show ----------------------------------------------------

constexpr int kManyPools = 1000;

// The set "Many" of a thousand pools of one 400 x 300 photo each. Written
// once to the temporary folder.
std::string ThousandPoolsShow() {
  const fs::path folder = fs::temp_directory_path() / "vistaloom_bench_pools";
  const fs::path show = folder / "pools.qlw";
  if (fs::exists(show)) return show;
  fs::create_directories(folder);
  std::string names;
  for (int i = 0; i < kManyPools; ++i) names += (i == 0 ? "P" : std::string(1, '\0') + "P") + std::to_string(i);
  const auto file = TStream::OpenWrite(show);
  WriteShowHeader(*file, "Pools bench", 2);
  WriteSetRecord(*file, true, "*Tools", "", "Many");
  WriteSetRecord(*file, false, "Many", names, "");
  file->WriteInt(kManyPools);
  for (int i = 0; i < kManyPools; ++i) WritePool(*file, "P" + std::to_string(i), {MakePhotoJpeg(400 + i % 7, 300, 75)});
  file->WriteInt(0);  // no element data
  file->Close();
  return show;
}

int BenchPools(int runs) {
  const std::string show = ThousandPoolsShow();
  for (const long limit_kib : {0L, 4000000L}) {
    std::vector<Results> all;
    for (int i = 0; i < runs; ++i) all.push_back(Spawn("pools", 0, {show, std::to_string(limit_kib)}));
    PrintRuns(limit_kib == 0 ? "A thousand pools of one photo:" : "The same under ulimit -v 4000000:", all);
  }
  return 0;
}

// The children start in a folder of their own, which is also their home, so
// the file association, settings and log stay out of the real user's folders.
void EnterScratchFolder() {
  const fs::path folder = fs::temp_directory_path() / ("vistaloom_bench_show_" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    setenv(name, folder.c_str(), 1);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  fs::current_path(folder);
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_show start <show.qlw> [runs] | loading [rounds] | frames [runs] | sets [runs] | "
               "shapes [runs] | records [runs] | text [runs] | clips [runs] | junk [count] [runs] | "
               "pools [runs]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--child") {
    const int result = RunChild({args.begin() + 1, args.end()});
    // The player's threads and display are not taken down: the run is over.
    std::_Exit(result);
  }
  if (args.empty()) return Usage();
  const auto count = [&args](size_t at, int fallback) {
    return args.size() > at ? std::atoi(args[at].c_str()) : fallback;
  };
  if (args[0] == "start" && args.size() >= 2) {
    const std::string show = fs::absolute(args[1]);
    EnterScratchFolder();
    return BenchStart(show, count(2, 5));
  }
  EnterScratchFolder();
  if (args[0] == "loading") return BenchLoading(count(1, 3));
  if (args[0] == "frames") return BenchFrames(count(1, 3));
  if (args[0] == "records") return BenchRecords(count(1, 3));
  if (args[0] == "junk") return BenchJunk(count(1, 100000), count(2, 3));
  if (args[0] == "pools") return BenchPools(count(1, 3));
  if (args[0] == "sets") return BenchSets(count(1, 3));
  if (args[0] == "shapes") return BenchShapes(count(1, 3));
  if (args[0] == "text") return BenchText(count(1, 3));
  if (args[0] == "clips") return BenchClips(count(1, 3));
  return Usage();
}
