// The show packer as a show maker meets it: what it packs and what it skips
// (and says so), pictures stored the way the player is to show them, every
// mistake named in one line with no output left behind (sets.txt, the output,
// a full disk, an interrupted pack), and the vistaloom-pack command line.
#include "show_packer.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "media_synth.h"
#include "platform/core/stream.h"
#include "platform/core/utf16.h"
#include "platform/desktop/file_system.h"
#include "platform/pictures/picture_encoding.h"
#include "platform/pictures/pixmap.h"
#include "player/app/log.h"
#include "player/content/content_records.h"
#include "player/content/custom_shape.h"
#include "player/content/wrapper_header.h"
#include "player/pictures/element.h"
#include "player/pictures/element_pool.h"
#include "player/show/content_file.h"
#include "player/show/image_set.h"
#include "player/vorbis_clips_support.h"
#include "support/bmp_file.h"
#include "support/encoded_bitmap.h"
#include "support/exif_jpeg.h"
#include "support/process_counters.h"
#include "support/run_process.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;
using Pairs = std::vector<std::pair<std::string, std::string>>;

const std::string kOtherKind =
    "a kind of picture the player cannot show (it shows .jpg, .jpeg, .png and .bmp pictures)";
const std::string kPacker = std::string(VISTALOOM_BINARY_DIR) + "/tools/vistaloom-pack";

std::string AsText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// How an editor saves a text: UTF-8 with a byte-order mark, or UTF-16 with its
// mark in either byte order.
enum class Saved { kUtf8Marked, kUtf16Little, kUtf16Big };

std::string SavedAs(Saved saved, const std::string& utf8) {
  if (saved == Saved::kUtf8Marked) return "\xEF\xBB\xBF" + utf8;
  const bool big = saved == Saved::kUtf16Big;
  std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : Utf8ToUtf16(utf8)) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += big ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// A WAV clip of four silent samples (at 8000 samples a second unless told).
std::string TinyWav(uint32_t rate = 8000) {
  std::string wav = "RIFF";
  const auto put = [&wav](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<char>(value >> (8 * i)));
  };
  put(40, 4);
  wav += "WAVEfmt ";
  put(16, 4);
  put(1, 2);     // PCM
  put(1, 2);     // one channel
  put(rate, 4);  // samples a second
  put(rate, 4);  // bytes a second
  put(1, 2);
  put(8, 2);  // bits a sample
  wav += "data";
  put(4, 4);
  put(0x80808080, 4);
  return wav;
}

// A picture of one colour with a red 10 x 10 block in its top-left corner.
FIBITMAP* MarkedPicture(int width, int height) {
  FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
  for (int y = 0; y < height; ++y) {
    BYTE* row = FreeImage_GetScanLine(bitmap, height - 1 - y);
    for (int x = 0; x < width; ++x, row += 3) {
      const bool mark = x < 10 && y < 10;
      row[FI_RGBA_RED] = mark ? 255 : 0;
      row[FI_RGBA_GREEN] = 0;
      row[FI_RGBA_BLUE] = mark ? 0 : 255;
    }
  }
  return bitmap;
}

// The upright marked picture stored turned as a camera held that way stores
// it, with the tag that says how to turn it back.
std::string TurnedJpeg(int orientation) {
  FIBITMAP* upright = MarkedPicture(40, 20);
  const double turn = orientation == 3 ? 180 : orientation == 6 ? 90 : orientation == 8 ? -90 : 0;
  FIBITMAP* stored = turn == 0 ? FreeImage_Clone(upright) : FreeImage_Rotate(upright, turn);  // anticlockwise
  FreeImage_Unload(upright);
  const std::vector<uint8_t> jpeg = EncodeAndUnload(stored, FIF_JPEG, JPEG_QUALITYSUPERB);
  return AsText(orientation == 1 ? jpeg : WithExifOrientation(jpeg, static_cast<uint16_t>(orientation)));
}

// A picture whose colour is white everywhere and lives in its alpha: opaque
// on the left half, clear on the right. deep: 16 bits a channel.
std::string WhiteInAlphaPng(bool deep) {
  FIBITMAP* bitmap = deep ? FreeImage_AllocateT(FIT_RGBA16, 40, 20) : FreeImage_Allocate(40, 20, 32);
  for (int y = 0; y < 20; ++y) {
    BYTE* row = FreeImage_GetScanLine(bitmap, y);
    for (int x = 0; x < 40; ++x) {
      const uint16_t alpha = x < 20 ? 0xFFFF : 0;
      if (deep) {
        reinterpret_cast<FIRGBA16*>(row)[x] = FIRGBA16{0xFFFF, 0xFFFF, 0xFFFF, alpha};
      } else {
        BYTE* p = row + x * 4;
        p[FI_RGBA_RED] = p[FI_RGBA_GREEN] = p[FI_RGBA_BLUE] = 255;
        p[FI_RGBA_ALPHA] = static_cast<BYTE>(alpha);
      }
    }
  }
  return AsText(EncodeAndUnload(bitmap, FIF_PNG, 0));
}

// A BMP as image editors write it (124-byte header): red on the left half,
// blue on the right.
std::string LaterHeaderBmp() {
  BmpFile bmp;
  bmp.width = 40;
  bmp.height = 20;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool left = x < 20;
      bmp.pixels.insert(bmp.pixels.end(), {uint8_t(left ? 0 : 255), 0, uint8_t(left ? 255 : 0)});
    }
  }
  return AsText(bmp.Bytes());
}

struct Rgb {
  int r, g, b;
};

// The colour of a stored picture at (x, y) from its top-left corner.
Rgb ColourAt(const TDecodedPicture& picture, int x, int y) {
  RGBQUAD colour{};
  FreeImage_GetPixelColor(picture.get(), x, FreeImage_GetHeight(picture.get()) - 1 - y, &colour);
  return {colour.rgbRed, colour.rgbGreen, colour.rgbBlue};
}

// Close enough after JPEG compression.
bool Near(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) < 24 && std::abs(a.g - b.g) < 24 && std::abs(a.b - b.b) < 24;
}

// A show folder with the one set "Sea" on the pool "Sea".
struct ShowFolder : ::testing::Test {
  TempFolder folder;
  const std::string show = folder / "show";
  const std::string output = folder / "out/show.qlw";

  void SetUp() override {
    SetLogLevel(0);
    CreateDirectories(show + "/Pictures/Sea");
    CreateDirectories(folder / "out");
    folder.WriteFile("show/show.txt", "title=Sea pictures\n");
    Sets("Sea|Sea||1||10000|0|0\n");
  }
  void TearDown() override { SetContentStream(nullptr, ""); }

  void Sets(const std::string& text) const { folder.WriteFile("show/sets.txt", text); }
  void Picture(const std::string& name, const std::string& pool = "Sea") const {
    const auto pixmap = TPixmap::Create(40, 30);
    pixmap->Fill(20, 90, 160, 255);
    CreateDirectories(show + "/Pictures/" + pool);
    const auto stream = TStream::OpenWrite(show + "/Pictures/" + pool + "/" + name);
    ASSERT_TRUE(stream && SavePixmapPng(*pixmap, *stream, 1));
  }
  void File(const std::string& name, const std::string& bytes) const {
    folder.WriteFile("show/Pictures/Sea/" + name, bytes);
  }
  std::vector<std::string> OutputFolder() const { return ReadDirectory(folder / "out"); }
  // Reads the packed file back as the player does.
  void Load() const {
    PoolList.Clear();  // the packer's; the player reads its own
    ElementDataList.Clear();
    ASSERT_TRUE(LoadWrapper(output));
  }
};

TEST_F(ShowFolder, PacksThePicturesAndReportsWhatItSkips) {
  Picture("a.png");
  Picture("b.png");
  File("a.txt", "The first picture");
  File("c.webp", "RIFF....WEBPVP8 ");
  File("notes.doc", "minutes of the meeting");
  File("Notes.jpg", "minutes of the meeting");
  File(".hidden", "");
  Pairs skipped;
  std::vector<std::string> progress;
  PackOptions options;
  options.skipped = [&](const std::string& file, const std::string& why) { skipped.emplace_back(file, why); };
  options.progress = [&](const std::string& file, int32_t done, int32_t total) {
    progress.push_back(file + " " + std::to_string(done) + "/" + std::to_string(total));
  };

  EXPECT_EQ(PackShow(show, output, options), "");
  EXPECT_EQ(skipped, (Pairs{{"Pictures/Sea/Notes.jpg", "not a picture"},
                            {"Pictures/Sea/c.webp", kOtherKind},
                            {"Pictures/Sea/notes.doc", "not a picture"}}));
  EXPECT_EQ(progress, (std::vector<std::string>{"Pictures/Sea/a.png 1/2", "Pictures/Sea/b.png 2/2"}));
  EXPECT_EQ(OutputFolder(), std::vector<std::string>{"show.qlw"});
  Load();
  ASSERT_EQ(PoolList.Count(), 1);
  EXPECT_EQ(PoolList.First()->files.size(), 2u);
  EXPECT_EQ(ElementDataList.First()->detailText, "The first picture");
}

// A side file whose picture is missing, a sound that is none or that the
// player cannot play, and every links line the player could not use are each
// reported, naming the file or line; the rest still goes with its picture.
TEST_F(ShowFolder, SideFilesAndLinksThatCannotBeUsedAreReported) {
  Picture("a.png");
  Picture("b.png");
  Picture("c.png");
  Picture("d.png");
  File("a.ogg", "OggS and then no Vorbis at all");
  CraftedSetup huge;
  huge.books = {{4194304, 1}};
  File("b.ogg", AsText(CraftedOgg(huge)));
  File("a.txt", "Details of a");
  File("a.wav", TinyWav());
  File("b.wav", "ID3\x03 an MP3 named .wav");
  std::string two_formats = TinyWav();
  two_formats.insert(36, two_formats.substr(12, 24));
  File("c.wav", two_formats);
  File("d.wav", TinyWav(1));
  File("y.url", "https://example.org/");
  File("z.txt", "Details of a picture that is not there");
  File("c.png.txt", "Details meant for c.png");
  File("links.pbl",
       "a.png\r\nb.png\r\n"     // kept
       "a.png\r\nc.png\r\n"     // a.png has its sub-picture already
       "b.png\r\nb.png\r\n"     // its own
       "c.png\r\nnope.png\r\n"  // no such picture
       "\r\n\r\n"               // blank lines
       "c.png\r\n");            // no sub-picture line follows
  Pairs skipped;
  PackOptions options;
  options.skipped = [&](const std::string& file, const std::string& why) { skipped.emplace_back(file, why); };

  ASSERT_EQ(PackShow(show, output, options), "");
  EXPECT_EQ(skipped,
            (Pairs{
                {"Pictures/Sea/a.ogg", "not an Ogg Vorbis sound"},
                {"Pictures/Sea/b.ogg",
                 "an Ogg Vorbis sound the player cannot play (a codebook of 4194304 entries; it plays up to 65536)"},
                {"Pictures/Sea/b.wav", "not a WAV sound"},
                {"Pictures/Sea/c.wav", "a WAV sound the player cannot play (two format chunks)"},
                {"Pictures/Sea/c.png.txt",
                 "a side file takes its picture's name without the extension: \"c.txt\" for \"c.png\""},
                {"Pictures/Sea/d.wav",
                 "a WAV sound the player cannot play (a rate of 1 samples a second; it plays 1000 to 384000)"},
                {"Pictures/Sea/y.url", "there is no picture named \"y\" (.jpg, .jpeg, .png or .bmp) beside it"},
                {"Pictures/Sea/z.txt", "there is no picture named \"z\" (.jpg, .jpeg, .png or .bmp) beside it"},
                {"Pictures/Sea/links.pbl line 3", "\"a.png\" has its sub-picture on line 1"},
                {"Pictures/Sea/links.pbl line 5", "\"b.png\" cannot be its own sub-picture"},
                {"Pictures/Sea/links.pbl line 7", "no picture \"nope.png\" in Pictures/Sea"},
                {"Pictures/Sea/links.pbl line 11", "no line with the sub-picture of \"c.png\" follows"},
            }));
  Load();
  const auto data = ElementDataList.ToArray();
  ASSERT_EQ(data.size(), 4u);
  EXPECT_EQ(data[0]->detailText, "Details of a");
  EXPECT_NE(data[0]->audioFile, "");
  EXPECT_NE(data[0]->subImageFile, "");
  EXPECT_EQ(data[1]->audioFile, "");
  EXPECT_EQ(data[2]->audioFile, "");
  EXPECT_EQ(data[2]->subImageFile, "");
  EXPECT_EQ(data[3]->audioFile, "");
}

// Long clips cost the packer what short ones do: each is checked a piece at
// a time and copied into the show a block at a time (a WAV of 32 MB took
// 64 MB to check, and both 32 MB more to copy).
TEST_F(ShowFolder, LongClipsAreCheckedAndPackedWithoutBeingHeld) {
  constexpr uint32_t kLong = 32 << 20;
  Picture("a.png");
  Picture("b.png");
  std::string wav = TinyWav(44100);
  for (const auto& [at, value] : {std::pair{4u, 36 + kLong}, {40u, kLong}}) {
    for (int i = 0; i < 4; ++i) wav[at + i] = static_cast<char>(value >> (8 * i));
  }
  wav.resize(44);
  File("a.wav", wav);
  std::filesystem::resize_file(show + "/Pictures/Sea/a.wav", 44 + kLong);  // silence, as a hole in the file
  File("b.ogg", AsText(RepeatedOgg(SynthOgg(10.0f, 300, 900), kLong)));

  ResetPeakResident();
  const int64_t before = PeakResidentBytes();
  ASSERT_EQ(PackShow(show, output), "");
  EXPECT_LT(PeakResidentBytes() - before, int64_t{16} << 20);
  Load();
  const auto data = ElementDataList.ToArray();
  ASSERT_EQ(data.size(), 2u);
  EXPECT_NE(data[0]->audioFile, "");
  EXPECT_NE(data[1]->audioFile, "");
}

// Phone photos with every turn, pictures that live in their alpha, a BMP as
// editors write it and a JPEG cut short: each is stored upright and visible
// (the cut one with the decoder's words).
TEST_F(ShowFolder, PicturesAreStoredAsThePlayerShowsThem) {
  for (const int orientation : {1, 3, 6, 8})
    File("turned" + std::to_string(orientation) + ".jpg", TurnedJpeg(orientation));
  File("white8.png", WhiteInAlphaPng(false));
  File("white16.png", WhiteInAlphaPng(true));
  File("editor.bmp", LaterHeaderBmp());
  const std::vector<uint8_t> whole = EncodeAndUnload(MarkedPicture(400, 400), FIF_JPEG, JPEG_QUALITYGOOD);
  File("zcut.jpg", AsText(std::vector<uint8_t>(whole.begin(), whole.begin() + std::ssize(whole) / 2)));
  Pairs warned;
  PackOptions options;
  options.warned = [&](const std::string& file, const std::string& message) { warned.emplace_back(file, message); };

  ASSERT_EQ(PackShow(show, output, options), "");
  EXPECT_EQ(warned, (Pairs{{"Pictures/Sea/zcut.jpg", "Premature end of JPEG file"}}));
  Load();
  const std::vector<std::string> files = PoolList.First()->files;
  ASSERT_EQ(files.size(), 8u);
  const Rgb red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255}, black{0, 0, 0};
  const struct {
    const char* name;
    Rgb left;
    Rgb right;
  } expected[] = {{"editor.bmp", red, blue},   {"turned1.jpg", red, blue}, {"turned3.jpg", red, blue},
                  {"turned6.jpg", red, blue},  {"turned8.jpg", red, blue}, {"white16.png", white, black},
                  {"white8.png", white, black}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    const TDecodedPicture picture = LoadStreamPicture(files[i]);
    ASSERT_TRUE(picture);
    EXPECT_EQ(FreeImage_GetWidth(picture.get()), 40u);
    EXPECT_EQ(FreeImage_GetHeight(picture.get()), 20u);
    EXPECT_TRUE(Near(ColourAt(picture, 3, 3), expected[i].left));  // the top-left corner
    EXPECT_TRUE(Near(ColourAt(picture, 36, 16), expected[i].right));
  }
  const TDecodedPicture cut = LoadStreamPicture(files[7]);
  ASSERT_TRUE(cut);
  EXPECT_TRUE(Near(ColourAt(cut, 3, 3), red));  // what was there before the cut is kept
}

// Each mistake of sets.txt is named by its line and the word at fault, and
// nothing is written.
TEST_F(ShowFolder, MistakesInSetsAreNamedByLineAndWord) {
  Picture("a.png");
  Picture("s.png", "Skies");
  const struct {
    std::string sets;
    bool custom_shape;
    std::string error;
  } cases[] = {
      {"Sea|Sae||1||0|0|0", false, "sets.txt line 1: pool \"Sae\": there is no folder of pictures Pictures/Sae"},
      {"# notes\nSea|Sea|Skys|1||0|0|0", false,
       "sets.txt line 2: background pool \"Skys\": there is no folder of pictures Pictures/Skys"},
      {"Sea|Sea||1,99||0|0|0", false,
       "sets.txt line 1: shape 99 is not a shape (1 to 18, or 1000 and up for the show's custom shapes)"},
      {"Sea|Sea||0||0|0|0", false,
       "sets.txt line 1: shape 0 is not a shape (1 to 18, or 1000 and up for the show's custom shapes)"},
      {"Sea|Sea||19||0|0|0", false,
       "sets.txt line 1: shape 19 is not a shape (1 to 18, or 1000 and up for the show's custom shapes)"},
      {"Sea|Sea||x8||0|0|0", false, "sets.txt line 1: shape \"x8\" is not a number"},
      {"Sea|Sea||1000||0|0|0", false, "sets.txt line 1: shape 1000: the show has no custom shapes (Shapes/*.txt)"},
      {"Sea|Sea||1000,1001||0|0|0", true, "sets.txt line 1: shape 1001: the show's custom shapes are 1000"},
      {"Sea|Sea||||10000|0|0", false, "sets.txt line 1: set \"Sea\" has no shapes to show its pictures on"},
      {"Sea|||1||0|0|0", false, "sets.txt line 1: set \"Sea\" names no pools, so it would show no pictures"},
      {"|Sea||1||0|0|0", false, "sets.txt line 1: the set has no name"},
      {"Sea|Sea", false,
       "sets.txt line 1: 2 fields; a set has 6 to 8: "
       "name|pools|background pools|shapes|times|view ms|randomize|auto-activate"},
      {"Sea|Sea||1,8|5000,x|0|0|0", false, "sets.txt line 1: time \"x\" is not a whole number of milliseconds"},
      {"Sea|Sea||1||soon|0|0", false, "sets.txt line 1: view ms \"soon\" is not a whole number"},
      {"Sea|Sea||1||-5|0|0", false,
       "sets.txt line 1: view ms \"-5\" is not a view time the player uses "
       "(milliseconds; 0 for no limit, -1 to repeat the shape)"},
      {"Sea|Sea||1,8|5000,-2||0|0", false,
       "sets.txt line 1: time \"-2\" is not a view time the player uses (milliseconds; -1 to repeat the shape)"},
      {"Sea|Sea||1||0|yes|0", false, "sets.txt line 1: randomize \"yes\" is not 0 or 1"},
      {"Sea|Sea||1||0|0|2", false, "sets.txt line 1: auto-activate \"2\" is not 0 or 1"},
      {"Sea|Sea||1||0|0|0\nSea|Sea||8||0|0|0", false, "sets.txt line 2: a set named \"Sea\" is on line 1 already"},
      {"*A||Skies||||0|0\n*B||Skies||||0|0\nSea|Sea||1||0|0|0", false,
       "sets.txt line 2: a second start set (\"*\"); the first is on line 1"},
  };
  TCustomShape ring;
  ring.vertexCount = 1;
  ring.x = ring.y = ring.z = ring.pitch = ring.yaw = ring.roll = {0.0f};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sets);
    std::filesystem::remove_all(show + "/Shapes");
    if (c.custom_shape) {
      CreateDirectories(show + "/Shapes");
      ASSERT_EQ(ring.SaveFile(show + "/Shapes/ring.txt"), 1);
    }
    Sets(c.sets + "\n");
    EXPECT_EQ(PackShow(show, output), c.error);
    EXPECT_EQ(OutputFolder(), std::vector<std::string>{});
  }
  // The same show with its mistakes mended packs.
  // randomize and auto-activate may be left out; -1 repeats a shape.
  Sets("*Start||Skies||||0|0\nSea|Sea|Skies|1,1000|5000,0|0|1|0\nWall|Sea||8,11|-1,5000|-1\n");
  CreateDirectories(show + "/Shapes");
  ASSERT_EQ(ring.SaveFile(show + "/Shapes/ring.txt"), 1);
  EXPECT_EQ(PackShow(show, output), "");
}

// Pictures whose first bytes pass but that do not decode are left out as the
// file is written, each named with why (the decoder's words when it said
// any); their data goes with them and the rest is packed. A pool left with
// nothing fails as an empty one does.
TEST_F(ShowFolder, PicturesThatDoNotDecodeAreLeftOut) {
  Picture("b.png");
  const std::string bmp = LaterHeaderBmp();
  File("a.bmp", bmp.substr(0, bmp.size() - 120));  // its last rows cut off
  std::string png = AsText(EncodeAndUnload(MarkedPicture(40, 20), FIF_PNG, 0));
  const size_t data = png.find("IDAT") + 4;
  for (size_t i = data; i < data + 8; ++i) png[i] = '\x55';  // the compressed rows damaged
  File("c.png", png);
  File("d.png", std::string("\x89PNG\r\n\x1a\n", 8) + "broken off");
  File("a.txt", "Details of a");
  File("b.txt", "Details of b");
  File("links.pbl", "b.png\r\nc.png\r\n");
  Pairs skipped;
  std::vector<std::string> packed;
  PackOptions options;
  options.skipped = [&](const std::string& file, const std::string& why) { skipped.emplace_back(file, why); };
  options.progress = [&](const std::string& file, int32_t, int32_t) { packed.push_back(file); };

  ASSERT_EQ(PackShow(show, output, options), "");
  ASSERT_EQ(skipped.size(), 3u);
  const char* const broken[] = {"Pictures/Sea/a.bmp", "Pictures/Sea/c.png", "Pictures/Sea/d.png"};
  for (size_t i = 0; i < std::size(broken); ++i) {
    EXPECT_EQ(skipped[i].first, broken[i]);
    EXPECT_TRUE(skipped[i].second.starts_with("could not be read as a picture")) << skipped[i].second;
  }
  EXPECT_NE(skipped[1].second.find("could not be read as a picture ("), std::string::npos)
      << "the decoder's words: " << skipped[1].second;
  EXPECT_EQ(packed, std::vector<std::string>{"Pictures/Sea/b.png"});
  Load();
  EXPECT_EQ(PoolList.First()->files.size(), 1u);
  const auto elements = ElementDataList.ToArray();
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0]->detailText, "Details of b");  // not the data of a.bmp before it
  EXPECT_EQ(elements[0]->subImageFile, "");            // c.png is left out

  options.limit = 1;  // takes a.bmp only
  EXPECT_EQ(PackShow(show, output, options),
            "pool Sea has no pictures to pack (the limit takes 1 of its pictures, and that one was left out)");
  std::remove((show + "/Pictures/Sea/b.png").c_str());
  EXPECT_EQ(PackShow(show, output), "pool Sea has no pictures to pack (every file in it was skipped)");
  EXPECT_EQ(OutputFolder(), std::vector<std::string>{"show.qlw"});  // from the first pack
}

// A picture that reads well but finds no room left in the content file is not
// taken for a damaged one: the pack fails and says why, leaving nothing out.
TEST_F(ShowFolder, APictureWithoutRoomFailsThePackRatherThanBeingLeftOut) {
  Picture("a.png");
  Picture("b.png");
  Pairs skipped;
  PackOptions options;
  options.skipped = [&](const std::string& file, const std::string& why) { skipped.emplace_back(file, why); };
  ContentFileOffsetLimit = 600;  // room for the header and the first picture alone
  const std::string result = PackShow(show, output, options);
  ContentFileOffsetLimit = INT32_MAX;
  EXPECT_EQ(result, "the show is larger than a content file can hold (2 GB); pack fewer pictures or a lower --level");
  EXPECT_EQ(skipped, Pairs{});
  EXPECT_EQ(OutputFolder(), std::vector<std::string>{});
}

// With a limit, each packed picture keeps its own details: the pictures past
// the limit of one pool lend none to the next.
TEST_F(ShowFolder, ALimitKeepsEachPictureWithItsOwnData) {
  for (const char* name : {"a.png", "b.png"}) Picture(name);
  for (const char* name : {"c.png", "d.png"}) Picture(name, "Sky");
  for (const char* name : {"a", "b"}) File(std::string(name) + ".txt", name);
  folder.WriteFile("show/Pictures/Sky/c.txt", "c");
  PackOptions options;
  options.limit = 1;

  ASSERT_EQ(PackShow(show, output, options), "");
  Load();
  std::vector<std::string> details;
  for (const auto& element : ElementDataList) details.push_back(element->detailText);
  EXPECT_EQ(details, (std::vector<std::string>{"a", "c"}));
}

// Editors save text as UTF-8 with a byte-order mark, or as UTF-16 with its
// mark ("Unicode" on Windows), either byte order: every text file of the show
// is read in each, letters beyond ASCII included.
TEST_F(ShowFolder, TextFilesAreReadInUtf8AndUtf16) {
  Picture("a.png");
  Picture("b.png");
  TCustomShape ring;
  ring.vertexCount = 1;
  ring.x = ring.y = ring.z = ring.pitch = ring.yaw = ring.roll = {0.0f};
  CreateDirectories(show + "/Shapes");
  ASSERT_EQ(ring.SaveFile(folder / "ring.txt"), 1);
  const std::string shape = folder.ReadFile("ring.txt");
  const std::string wave = "\xF0\x9F\x8C\x8A";  // two UTF-16 units
  for (const Saved saved : {Saved::kUtf8Marked, Saved::kUtf16Little, Saved::kUtf16Big}) {
    SCOPED_TRACE(static_cast<int>(saved));
    folder.WriteFile("show/show.txt", SavedAs(saved, "title=Mer et ciel " + wave + "\r\n"));
    Sets(SavedAs(saved, "*Start||||||0|0\r\nMer \xC3\xA9t\xC3\xA9|Sea||1000||10000|0|0\r\n"));
    File("a.txt", SavedAs(saved, "D\xC3\xA9tails of a"));
    File("a.url", SavedAs(saved, "https://example.org/\r\nExemple"));
    File("links.pbl", SavedAs(saved, "a.png\r\nb.png\r\n"));
    folder.WriteFile("show/Shapes/ring.txt", SavedAs(saved, shape));
    Pairs skipped;
    PackOptions options;
    options.skipped = [&](const std::string& file, const std::string& why) { skipped.emplace_back(file, why); };

    ASSERT_EQ(PackShow(show, output, options), "");
    EXPECT_EQ(skipped, Pairs{});
    SetList.Clear();
    PoolList.Clear();
    ElementDataList.Clear();
    const auto header = LoadWrapper(output);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->title, "Mer et ciel " + wave);
    ASSERT_EQ(SetList.Count(), 1);
    EXPECT_EQ(SetList.First()->name, "Mer \xC3\xA9t\xC3\xA9");
    ASSERT_EQ(CustomShapes.Count(), 1);
    EXPECT_EQ(CustomShapes.First()->name, "ring");
    const auto data = ElementDataList.ToArray();
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0]->detailText, "D\xC3\xA9tails of a");
    EXPECT_EQ(data[0]->urlAddress, "https://example.org/");
    EXPECT_EQ(data[0]->urlTitle, "Exemple");
    EXPECT_NE(data[0]->subImageFile, "");
  }
}

// A text file in an encoding the packer does not read, or with a NUL in it (a
// name cut in two in the content file), fails the pack in one line naming the
// file, the line and why, and nothing is written; vistaloom-pack prints that
// whole line and ends with exit code 1.
TEST_F(ShowFolder, TextFilesThePackerCannotReadAreNamedByLine) {
  Picture("a.png");
  Picture("b.png");
  CreateDirectories(show + "/Shapes");
  const std::string nul = "a NUL character (U+0000), which no name or text of a show may hold";
  const std::string save = "; save the file as UTF-8";
  const struct {
    std::string file;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"sets.txt", SavedAs(Saved::kUtf16Little, "# notes\r\nSe\0a|Sea||1||0|0|0\r\n"s), "sets.txt line 2: " + nul},
      {"sets.txt", "Sea|Sea||1||0|0|0\nSk\0y|Sea||1||0|0|0\n"s, "sets.txt line 2: " + nul},
      {"sets.txt", "# notes\nMer \xE9|Sea||1||0|0|0\n", "sets.txt line 2: not UTF-8 text (the byte 0xE9)" + save},
      {"sets.txt", "Se\xC0\x80|Sea||1||0|0|0\n", "sets.txt line 1: not UTF-8 text (the byte 0xC0)" + save},
      {"sets.txt", "\xFE\xFF\0S\xD8\x3C\0a"s,
       "sets.txt line 1: broken UTF-16 text (0xD83C is half of a character, alone)" + save},
      {"show.txt", "t\0i\0t\0l\0e\0=\0S\0e\0a\0"s,
       "show.txt line 1: UTF-16 text without its byte-order mark; save the file as UTF-8, or as UTF-16 with the mark"},
      {"Pictures/Sea/a.txt", "D\xE9tails", "Pictures/Sea/a.txt line 1: not UTF-8 text (the byte 0xE9)" + save},
      {"Pictures/Sea/a.url", "https://example.org/\nEx\0ample"s, "Pictures/Sea/a.url line 2: " + nul},
      {"Pictures/Sea/links.pbl", SavedAs(Saved::kUtf16Little, "a.png\r\nb.png") + "\n",
       "Pictures/Sea/links.pbl line 2: UTF-16 text that ends halfway through a character" + save},
      {"Shapes/ring.txt", "\xFF\xFE\0\0\x31\0\0\0"s,
       "Shapes/ring.txt line 1: UTF-32 text, which the packer does not read" + save},
  };
  // The show as it packs, but for the one file of a case.
  const auto with_file = [&](const std::string& file, const std::string& bytes) {
    folder.WriteFile("show/show.txt", "title=Sea pictures\n");
    Sets("Sea|Sea||1||10000|0|0\n");
    for (const char* side : {"Pictures/Sea/a.txt", "Pictures/Sea/a.url", "Pictures/Sea/links.pbl", "Shapes/ring.txt"})
      std::remove((show + "/" + side).c_str());
    folder.WriteFile("show/" + file, bytes);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    with_file(c.file, c.bytes);
    EXPECT_EQ(PackShow(show, output), c.error);
    EXPECT_EQ(OutputFolder(), std::vector<std::string>{});
  }
  // The UTF-16 sets.txt with a NUL in a set's name, through the program.
  with_file(cases[0].file, cases[0].bytes);
  const ProcessResult packed = RunProcess({kPacker, show, output}, folder.path());
  EXPECT_EQ(packed.exit_code, 1);
  EXPECT_EQ(packed.err, "vistaloom-pack: " + cases[0].error + "\n");
}

// A shape file that cannot be read is named with the line where reading
// stopped and what belonged there, as mistakes in sets.txt are.
TEST_F(ShowFolder, AShapeFileThatCannotBeReadNamesItsLine) {
  Picture("a.png");
  Sets("Sea|Sea||1000||0|0|0\n");
  const auto lines = [](std::initializer_list<const char*> numbers) {
    std::string text;
    for (const char* number : numbers) text += std::string(number) + "\r\n";
    return text;
  };
  // Version, name length, camera distance, turning speed, two vertices from
  // line 6 (the second's x on line 12), the icon's length on line 18.
  const std::string up_to_second_x = lines({"1", "0", "6", "0", "2", "-1", "0", "0", "0", "0", "0", "1"});
  const std::string whole = up_to_second_x + lines({"0", "0", "0", "0", "0"});
  const std::string hex_line(64, 'A');
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {up_to_second_x, "line 13: the file ends before the y of vertex 2 (of 2)"},
      {up_to_second_x.substr(0, up_to_second_x.size() - 2),  // no line end after the last line
       "line 13: the file ends before the y of vertex 2 (of 2)"},
      {whole, "line 18: the file ends before the icon's length"},
      {"", "line 1: the file ends before the format version"},
      {lines({"2", "0"}), "line 1: format version 2 is newer than this program reads (1)"},
      {lines({"0"}), "line 1: format version 0 is not a shape's (1)"},
      {lines({"1", "3", "82"}), "line 4: the file ends before the rest of the name's 3 characters"},
      {lines({"1", "0", "6", "0", "-2"}), "line 5: the number of vertices -2 is below 0"},
      {lines({"1", "0", "6", "0", "99999", "1"}), "line 7: the file ends before the y of vertex 1 (of 99999)"},
      {whole + lines({"-4"}), "line 18: the icon's length -4 is below 0"},
      {lines({"1", "0", "6", "2e6"}),
       "line 4: the turning speed is 2e+06; a shape's numbers lie within -1000000 and 1000000"},
      {up_to_second_x + lines({"-1e40"}),
       "line 13: the y of vertex 2 (of 2) is -inf; a shape's numbers lie within -1000000 and 1000000"},
      {lines({"1", "0", "6", "0", "4294967298"}), "line 6: the file ends before the x of vertex 1 (of 2147483647)"},
      {whole + lines({"40", hex_line.c_str()}) + "ABCD",
       "line 20: the file ends before the rest of the icon's 40 bytes"},
      {whole + lines({"40"}) + hex_line + "X" + std::string(16, 'A'),
       "line 19: a line of the icon runs on past 64 digits"},
  };
  CreateDirectories(show + "/Shapes");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    folder.WriteFile("show/Shapes/ring.txt", c.text);
    EXPECT_EQ(PackShow(show, output), "Shapes/ring.txt " + c.error);
  }
  folder.WriteFile("show/Shapes/ring.txt", lines({"1", "0", "6", "0", "0", "0"}));
  EXPECT_EQ(PackShow(show, output), "Shapes/ring.txt: the shape has no vertices, so no picture has a place on it");
  folder.WriteFile("show/Shapes/ring.txt", whole + lines({"0"}));
  EXPECT_EQ(PackShow(show, output), "");
}

// A failed pack names the file at fault and why, and leaves the output as it
// was: no partial file in its place, nothing beside it.
TEST_F(ShowFolder, AFailedPackNamesTheFileAndLeavesNoPartialOutput) {
  const struct {
    const char* name;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"Notes.jpg", "minutes of the meeting", "pool Sea has no pictures to pack (every file in it was skipped)"},
      {"only.webp", "RIFF....WEBPVP8 ", "pool Sea has no pictures to pack (every file in it was skipped)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.WriteFile("out/show.qlw", "the show packed before");
    File(c.name, c.bytes);
    EXPECT_EQ(PackShow(show, output), c.error);
    EXPECT_EQ(folder.ReadFile("out/show.qlw"), "the show packed before");
    EXPECT_EQ(OutputFolder(), std::vector<std::string>{"show.qlw"});
    for (const auto& name : ReadDirectory(show + "/Pictures/Sea"))
      std::remove((show + "/Pictures/Sea/" + name).c_str());
  }
}

// An output that cannot be written says why; a write the disk refuses
// midway leaves nothing behind.
TEST_F(ShowFolder, AnOutputThatCannotBeWrittenSaysWhy) {
  Picture("a.png");
  folder.WriteFile("a file", "");
  const Pairs cases = {
      {folder / "out", "Is a directory"},
      {folder / "missing/show.qlw", "No such file or directory"},
      {folder / "a file/show.qlw", "Not a directory"},
  };
  for (const auto& [path, why] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(PackShow(show, path), path + ": could not be written: " + why);
  }
  EXPECT_EQ(PackShow(folder / "shwo", output), folder / "shwo" + ": there is no show folder of that name");
  EXPECT_EQ(OutputFolder(), std::vector<std::string>{});

  // Past the file size limit (ulimit -f) the system refuses writes the way a
  // full disk does, and would end the program by a signal of its own.
  for (const char* name : {"b.png", "c.png", "d.png", "e.png"}) {
    FIBITMAP* noise = FreeImage_Allocate(300, 300, 24);
    for (unsigned y = 0; y < 300; ++y) {
      BYTE* row = FreeImage_GetScanLine(noise, y);
      for (unsigned x = 0; x < 900; ++x) row[x] = static_cast<BYTE>((x * 7919 + y * 104729) >> 3);
    }
    File(name, AsText(EncodeAndUnload(noise, FIF_PNG, 0)));
  }
  const ProcessResult limited =
      RunProcess({"/bin/sh", "-c", "ulimit -f 16; exec \"$0\" \"$@\"", kPacker, "--png", show, output}, folder.path());
  EXPECT_EQ(limited.exit_code, 1);
  EXPECT_EQ(limited.err, "vistaloom-pack: " + output + ": could not be written: File too large\n");
  EXPECT_EQ(OutputFolder(), std::vector<std::string>{});
}

// Ctrl+C or a SIGTERM while the file is being written, or the reader of the
// -v list gone (SIGPIPE): the partial file goes with the program.
TEST_F(ShowFolder, AnInterruptedPackLeavesNothingBehind) {
  // Pictures that take a while to store as PNG: the same noise five times.
  FIBITMAP* noise = FreeImage_Allocate(1600, 1600, 24);
  for (unsigned y = 0; y < 1600; ++y) {
    BYTE* row = FreeImage_GetScanLine(noise, y);
    for (unsigned x = 0; x < 4800; ++x) row[x] = static_cast<BYTE>((x * 2654435761u + y * 40503u) >> 13);
  }
  ASSERT_TRUE(FreeImage_Save(FIF_BMP, noise, (show + "/Pictures/Sea/0.bmp").c_str()));
  FreeImage_Unload(noise);
  for (const char* name : {"1.bmp", "2.bmp", "3.bmp", "4.bmp"}) {
    ASSERT_EQ(link((show + "/Pictures/Sea/0.bmp").c_str(), (show + "/Pictures/Sea/" + name).c_str()), 0);
  }
  // Whoever runs the tests may ignore Ctrl+C; the packer would keep that.
  const auto previous = std::signal(SIGINT, SIG_DFL);
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const pid_t packer = StartProcess({kPacker, "--png", "--level", "5", show, output}, folder.path(), {},
                                      folder / "out.txt", folder / "err.txt");
    ASSERT_GT(packer, 0);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (OutputFolder().empty() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(OutputFolder().size(), 1u);
    EXPECT_TRUE(OutputFolder()[0].ends_with(".part"));
    kill(packer, signal);
    EXPECT_EQ(WaitForExit(packer, 20), -1);  // ended by the signal
    EXPECT_EQ(OutputFolder(), std::vector<std::string>{});
  }
  std::signal(SIGINT, previous);

  // A pipe whose reader has gone before the first picture is listed.
  const std::string pipe = folder / "list";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const auto previous_pipe = std::signal(SIGPIPE, SIG_DFL);
  const ProcessResult listed =
      RunProcess({"/bin/sh", "-c", "exec 3<>\"$0\" 4>\"$0\" 3<&-; exec \"$@\" >&4", pipe, kPacker, "-v", show, output},
                 folder.path());
  std::signal(SIGPIPE, previous_pipe);
  EXPECT_EQ(listed.exit_code, -1);  // ended by the signal
  EXPECT_EQ(OutputFolder(), std::vector<std::string>{});
}

// What is in the show folder but is no file (a named pipe, a socket, a device)
// holds no picture or text, and a named pipe would keep a reader waiting for a
// writer: each is skipped with its line, and a sets.txt of the kind fails the
// pack. A link to a picture is a picture. Run as the command with a time limit,
// so that a packer that waits fails here instead of holding up the tests.
TEST_F(ShowFolder, WhatIsNoFileIsSkippedWithoutWaitingForIt) {
  Picture("a.png");
  Picture("b.png");
  ASSERT_EQ(symlink("b.png", (show + "/Pictures/Sea/d.png").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", (show + "/Pictures/Sea/null.png").c_str()), 0);
  CreateDirectories(show + "/Shapes");
  std::remove((show + "/show.txt").c_str());
  for (const char* name : {"Pictures/Sea/pipe", "Pictures/Sea/c.jpg", "Pictures/Sea/a.txt", "Pictures/Sea/links.pbl",
                           "Shapes/ring.txt", "show.txt"}) {
    ASSERT_EQ(mkfifo((show + "/" + name).c_str(), 0600), 0) << name;
  }
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = show + "/Pictures/Sea/sock";
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  const auto line = [](const std::string& file, const std::string& kind) {
    return "vistaloom-pack: " + file + ": skipped, " + kind + ", not a file\n";
  };
  const ProcessResult packed = RunProcess({kPacker, show, output}, folder.path(), {}, 20);
  EXPECT_EQ(packed.exit_code, 0);
  EXPECT_EQ(packed.err, line("Shapes/ring.txt", "a named pipe") + line("Pictures/Sea/a.txt", "a named pipe") +
                            line("Pictures/Sea/c.jpg", "a named pipe") +
                            line("Pictures/Sea/links.pbl", "a named pipe") + line("Pictures/Sea/null.png", "a device") +
                            line("Pictures/Sea/pipe", "a named pipe") + line("Pictures/Sea/sock", "a socket") +
                            line("show.txt", "a named pipe"));
  Load();
  ASSERT_EQ(PoolList.Count(), 1);
  EXPECT_EQ(PoolList.First()->files.size(), 3u);  // a.png, b.png and d.png, b.png's link

  std::remove((show + "/sets.txt").c_str());
  ASSERT_EQ(mkfifo((show + "/sets.txt").c_str(), 0600), 0);
  const ProcessResult failed = RunProcess({kPacker, show, output}, folder.path(), {}, 20);
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_TRUE(failed.err.ends_with("vistaloom-pack: sets.txt: a named pipe, not a file\n")) << failed.err;
  close(listener);
}

// vistaloom-pack says nothing on success unless it skips a file; -v lists the
// pictures on standard output; mistakes on the command line are named, with
// exit code 2; --help is no mistake.
TEST_F(ShowFolder, TheCommandLine) {
  Picture("a.png");
  File("c.webp", "RIFF....WEBPVP8 ");
  const ProcessResult quiet = RunProcess({kPacker, show, output}, folder.path());
  EXPECT_EQ(quiet.exit_code, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "vistaloom-pack: Pictures/Sea/c.webp: skipped, " + kOtherKind + "\n");

  const ProcessResult verbose = RunProcess({kPacker, "-v", show, output}, folder.path());
  EXPECT_EQ(verbose.exit_code, 0) << verbose.err;
  EXPECT_EQ(verbose.out, "1 of 1: Pictures/Sea/a.png\n");

  const ProcessResult help = RunProcess({kPacker, "--help"}, folder.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("usage: vistaloom-pack ")) << help.out;
  EXPECT_EQ(help.err, "");

  const std::vector<std::pair<std::vector<std::string>, std::string>> mistakes = {
      {{"--level", "-1", show, output}, "--level: \"-1\" is not a level from 0 to 5"},
      {{"--level", "x", show, output}, "--level: \"x\" is not a level from 0 to 5"},
      {{"--level", "6", show, output}, "--level: \"6\" is not a level from 0 to 5"},
      {{"--limit", "0", show, output}, "--limit: \"0\" is not a number of pictures (1 or more)"},
      {{"--limit", "-3", show, output}, "--limit: \"-3\" is not a number of pictures (1 or more)"},
      {{"--limit", "2x", show, output}, "--limit: \"2x\" is not a number of pictures (1 or more)"},
      {{show, output, "--limit"}, "--limit needs a number after it"},
      {{"--fast", show, output}, "unknown option \"--fast\""},
      {{show}, "give a show folder and an output file, not 1 path"},
      {{show, output, "extra"}, "give a show folder and an output file, not 3 paths"},
  };
  for (const auto& [arguments, message] : mistakes) {
    SCOPED_TRACE(message);
    std::vector<std::string> argv = {kPacker};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProcessResult result = RunProcess(argv, folder.path());
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err, "vistaloom-pack: " + message + " (see vistaloom-pack --help)\n");
  }
  EXPECT_EQ(OutputFolder(), std::vector<std::string>{"show.qlw"});  // from the first runs
}

}  // namespace
