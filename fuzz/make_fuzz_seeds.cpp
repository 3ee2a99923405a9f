// Writes the fuzz targets' seed corpora, one folder per target: small
// versions of the demo show, models made with the loader tests' writer, a few
// pictures in every format the decoder reads, crafted WAV clips, shape records
// and files, settings and links files. Run by the build, so no seed is kept in the repository.
//
//   make_fuzz_seeds <demo show folder> <output folder>
#include <FreeImage.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "b3d_writer.h"
#include "media_synth.h"
#include "platform/core/stream.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/pixmap.h"
#include "player/app/log.h"
#include "player/content/custom_shape.h"
#include "show_packer.h"
#include "tests/support/bmp_file.h"
#include "tests/support/crafted_jpeg.h"
#include "tests/support/encoded_bitmap.h"
#include "tests/support/exif_jpeg.h"
#include "tests/support/libjpeg_file.h"
#include "vorbis_clips_support.h"
#include "wav_clips_support.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The longest clip seed, as long as the longest crafted WAV clip.
constexpr size_t kLongestClipSeed = 4184;

void WriteSeed(const fs::path& folder, const std::string& name, const void* data, size_t size) {
  fs::create_directories(folder);
  std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
  file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
void WriteSeed(const fs::path& folder, const std::string& name, const Bytes& bytes) {
  WriteSeed(folder, name, bytes.data(), bytes.size());
}
void WriteSeed(const fs::path& folder, const std::string& name, const std::string& text) {
  WriteSeed(folder, name, text.data(), text.size());
}

// --- pictures -------------------------------------------------------------------

// A small picture with a colour ramp and a soft alpha edge.
FIBITMAP* RampPicture(int width, int height) {
  FIBITMAP* bitmap = FreeImage_Allocate(width, height, 32);
  for (int y = 0; y < height; ++y) {
    BYTE* row = FreeImage_GetScanLine(bitmap, y);
    for (int x = 0; x < width; ++x, row += 4) {
      row[FI_RGBA_RED] = static_cast<BYTE>(x * 255 / width);
      row[FI_RGBA_GREEN] = static_cast<BYTE>(y * 255 / height);
      row[FI_RGBA_BLUE] = static_cast<BYTE>((x + y) * 8);
      row[FI_RGBA_ALPHA] = static_cast<BYTE>(x == 0 ? 128 : 255);
    }
  }
  return bitmap;
}

// A BMP with the 124-byte header image editors write: 32 bits with colour
// and alpha masks.
Bytes LaterHeaderBmp() {
  BmpFile bmp;
  bmp.width = 4;
  bmp.height = 3;
  bmp.bits = 32;
  bmp.compression = 3;
  bmp.masks[0] = 0xFF0000;
  bmp.masks[1] = 0xFF00;
  bmp.masks[2] = 0xFF;
  bmp.masks[3] = 0xFF000000;
  for (int i = 0; i < 12; ++i) bmp.pixels.insert(bmp.pixels.end(), {uint8_t(i * 20), 90, 200, uint8_t(255 - i)});
  return bmp.Bytes();
}

// A 4-bit run-length coded BMP with a classic header: runs, indices as they
// are, a move and the end marks.
Bytes RunLengthBmp() {
  BmpFile bmp;
  bmp.info_bytes = 40;
  bmp.width = 6;
  bmp.height = 3;
  bmp.bits = 4;
  bmp.compression = 2;
  bmp.colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  bmp.pixels = {6, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 2, 1, 1, 2, 0x33, 0, 1};
  return bmp.Bytes();
}

// An 8-bit BMP with the old core header: 3-byte colours.
Bytes CoreHeaderBmp() {
  BmpFile bmp;
  bmp.info_bytes = 12;
  bmp.width = 3;
  bmp.height = 2;
  bmp.bits = 8;
  bmp.colours = {0x102030, 0xA0B0C0, 0xFFEEDD};
  bmp.pixels = {0, 1, 2, 0, 2, 1, 0, 0};
  return bmp.Bytes();
}

struct Picture {
  std::string name;
  Bytes bytes;
};

std::vector<Picture> Pictures() {
  FIBITMAP* rgba = RampPicture(12, 8);
  FIBITMAP* rgb = FreeImage_ConvertTo24Bits(rgba);
  FIBITMAP* palette = FreeImage_ColorQuantize(rgb, FIQ_WUQUANT);
  FIBITMAP* grey = FreeImage_ConvertToGreyscale(rgb);
  std::vector<Picture> pictures = {
      {"rgba.png", EncodeBitmap(rgba, FIF_PNG, PNG_Z_BEST_COMPRESSION)},
      {"rgb.png", EncodeBitmap(rgb, FIF_PNG)},
      {"palette.png", EncodeBitmap(palette, FIF_PNG)},
      {"grey.png", EncodeBitmap(grey, FIF_PNG)},
      {"rgb.jpg", EncodeBitmap(rgb, FIF_JPEG, JPEG_QUALITYNORMAL)},
      {"progressive.jpg", EncodeBitmap(rgb, FIF_JPEG, JPEG_PROGRESSIVE)},
      {"grey.jpg", EncodeBitmap(grey, FIF_JPEG)},
      {"rgb.bmp", EncodeBitmap(rgb, FIF_BMP)},
      {"rle.bmp", EncodeBitmap(palette, FIF_BMP, BMP_SAVE_RLE)},
      {"later-header.bmp", LaterHeaderBmp()},
      {"rle4.bmp", RunLengthBmp()},
      {"core-header.bmp", CoreHeaderBmp()},
      {"turned.jpg", WithExifOrientation(EncodeBitmap(rgb, FIF_JPEG, JPEG_QUALITYNORMAL), 6)},
      {"rgba.bmp", EncodeBitmap(rgba, FIF_BMP)},
      // The JPEG codings and colour models FreeImage does not write, and
      // small crafted records: many scans, data that stops at a marker,
      // arithmetic coding without data.
      {"arithmetic.jpg", LibjpegEncode(12, 8, {.arithmetic = true})},
      {"arithmetic-progressive.jpg", LibjpegEncode(12, 8, {.progressive = true, .arithmetic = true})},
      {"restarts-progressive.jpg", LibjpegEncode(20, 18, {.progressive = true, .restart_rows = 1})},
      {"cmyk.jpg", LibjpegEncode(12, 8, {.colour = JCS_CMYK})},
      {"ycck-progressive.jpg", LibjpegEncode(12, 8, {.colour = JCS_CMYK, .stored = JCS_YCCK, .progressive = true})},
      {"end-of-band-scans.jpg", RepeatedEndOfBandScans(64, 8)},
      {"restarts-until-comment.jpg", RestartsUntilComment(64, 16, 3)},
      {"arithmetic-without-data.jpg", ArithmeticWithoutData(40, 24, true, 4, 2)},
  };
  for (FIBITMAP* bitmap : {rgba, rgb, palette, grey}) FreeImage_Unload(bitmap);
  std::erase_if(pictures, [](const Picture& p) { return p.bytes.empty(); });
  return pictures;
}

// --- the demo show --------------------------------------------------------------

// The demo show's folder with clips short enough for a fuzzer to mutate.
void ShortenClips(const fs::path& show) {
  for (const auto& entry : fs::recursive_directory_iterator(show)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".wav")
      WriteSeed(entry.path().parent_path(), entry.path().filename(), SynthWav(0.01f, 440, 880, 8000));
    if (extension == ".ogg")
      WriteSeed(entry.path().parent_path(), entry.path().filename(), SynthOgg(0.1f, 880, 220, 8000));
  }
}

bool PackSeed(const fs::path& show, const fs::path& output, int32_t limit) {
  PackOptions options;
  options.level = 0;  // pictures of at most 64 pixels
  options.limit = limit;
  options.format = FIF_JPEG;
  const std::string error = PackShow(show.string(), output.string(), options);
  if (!error.empty()) std::fprintf(stderr, "make_fuzz_seeds: %s\n", error.c_str());
  return error.empty();
}

// A show of one tiny picture with one clip: the clip's header is a large
// share of the file, so mutations reach the audio decoder's fields often.
bool ClipSeed(const fs::path& work, const fs::path& out, const std::string& clip, const Bytes& clip_bytes,
              const Bytes& picture_png) {
  const fs::path show = work / ("clip-" + clip);
  const fs::path pool = show / "Pictures" / "Clips";
  fs::remove_all(show);
  WriteSeed(pool, "01.png", picture_png);
  WriteSeed(pool, "01." + clip, clip_bytes);
  WriteSeed(pool, "01.txt", std::string("A tone."));
  WriteSeed(show, "show.txt", std::string("title=Clips\n"));
  WriteSeed(show, "sets.txt", std::string("*Tools||||||0|0\nClips|Clips||1||10000|0|0\n"));
  return PackSeed(show, out / ("clip-" + clip + ".qlw"), 1);
}

bool ContentSeeds(const fs::path& demo, const fs::path& work, const fs::path& out) {
  const fs::path show = work / "show";
  fs::remove_all(show);
  fs::create_directories(work);
  fs::copy(demo, show, fs::copy_options::recursive);
  ShortenClips(show);
  fs::create_directories(out);
  // Version 3 (with the custom shape), then version 2 without it: the packer
  // refuses a set that names a custom shape the show does not have.
  if (!PackSeed(show, out / "demo-v3.qlw", 3)) return false;
  fs::remove_all(show / "Shapes");
  std::ifstream in(show / "sets.txt", std::ios::binary);
  std::string sets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t at = sets.find(",1000|"); at != std::string::npos; at = sets.find(",1000|")) sets.erase(at, 5);
  WriteSeed(show, "sets.txt", sets);
  return PackSeed(show, out / "demo-v2.qlw", 1);
}

// --- custom shapes --------------------------------------------------------------

TCustomShape SmallShape(const Bytes& icon_png) {
  TCustomShape shape;
  shape.name = "Ring";
  shape.camDistance = 4;
  shape.rotationSpeed = 0.5f;
  shape.vertexCount = 2;
  shape.x = {1, -1};
  shape.y = {0, 0.5f};
  shape.z = {0, 2};
  shape.pitch = {0, 10};
  shape.yaw = {180, 90};
  shape.roll = {0, -5};
  if (!icon_png.empty()) shape.icon = DecodePixmap(icon_png.data(), static_cast<int64_t>(icon_png.size()));
  return shape;
}

void ShapeSeeds(const fs::path& demo, const Bytes& icon_png, const fs::path& out) {
  const fs::path records = out / "custom_shape";
  const fs::path files = out / "custom_shape_file";
  fs::create_directories(records);
  fs::create_directories(files);
  std::vector<std::pair<std::string, TCustomShape>> shapes;
  shapes.emplace_back("ring", SmallShape({}));
  shapes.emplace_back("ring-icon", SmallShape(icon_png));
  if (const auto helix = TCustomShape::NewFromFile((demo / "Shapes" / "Helix.txt").string())) {
    shapes.emplace_back("helix", *helix);
  }
  for (const auto& [name, shape] : shapes) {
    const auto record = TStream::FromBytes();
    shape.WriteToStream(*record);
    WriteSeed(records, name + ".shape", record->Bytes());
    shape.SaveFile((files / (name + ".txt")).string());
  }
}

// --- models ---------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> Models() {
  std::vector<std::pair<std::string, std::string>> models;
  {
    B3DWriter w;
    w.Node("triangle").Mesh().Verts(3).Tris(-1, {0, 1, 2}).End();
    models.emplace_back("triangle.b3d", w.Bytes());
  }
  {
    // A textured, painted mesh with normals, colours and two coordinate sets.
    B3DWriter w;
    w.Begin("TEXS").Str("skin.png").Ints({1, 2}).Floats({0, 0, 1, 1, 0}).End();
    w.Begin("BRUS").Int(1).Str("painted").Floats({1, 0.5f, 0.25f, 1, 0}).Ints({1, 0, 0}).End();
    w.Node("painted", {1, 2, 3}, {0.7071f, 0, 0.7071f, 0}).Mesh(0);
    w.Begin("VRTS").Ints({3, 2, 2});
    for (int i = 0; i < 4; ++i) {
      w.Floats({float(i), float(i % 2), 0, 0, 0, 1, 1, 1, 1, 1, 0.5f, 0.5f, 0.25f, 0.25f});
    }
    w.End().Tris(0, {0, 1, 2, 1, 2, 3}).End();
    models.emplace_back("painted.b3d", w.Bytes());
  }
  {
    // A mesh in two surfaces, animated over 10 frames by bones with keys.
    B3DWriter w;
    w.Node("skinned").Mesh().Verts(12).Tris(-1, {0, 1, 2, 3, 4, 5}).Tris(-1, {6, 7, 8, 9, 10, 11}).Anim(10);
    w.Node("upper", {0, 1, 0}).Bone({{0, 1.0f}, {1, 0.5f}, {6, 0.75f}});
    w.PositionKeys({{0, {0, 1, 0}}, {5, {0, 2, 0}}, {10, {0, 1, 0}}});
    w.Begin("KEYS").Int(4).Int(0).Floats({1, 0, 0, 0}).Int(10).Floats({0.7071f, 0.7071f, 0, 0}).End();
    w.Node("lower").Bone({{2, 1.0f}, {7, 0.25f}});
    w.Begin("KEYS").Int(2).Int(3).Floats({1, 2, 1}).End();
    w.End().End().End();
    models.emplace_back("skinned.b3d", w.Bytes());
  }
  {
    // A tree of nodes without bodies, each animated.
    B3DWriter w;
    w.Node("root").Anim(4).Node("child", {0, 0, 5}).Anim(4).Node("leaf").Mesh().Verts(3).Tris(-1, {0, 1, 2});
    w.End().End().End();
    models.emplace_back("tree.b3d", w.Bytes());
  }
  return models;
}

// --- small text and number files ------------------------------------------------

Bytes SettingsFile(const std::vector<int32_t>& values) {
  const auto stream = TStream::FromBytes();
  for (const int32_t value : values) stream->WriteInt(value);
  return stream->Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_fuzz_seeds <demo show folder> <output folder>\n");
    return 2;
  }
  SetLogLevel(0);
  const fs::path demo = argv[1];
  const fs::path out = argv[2];
  fs::remove_all(out);
  const fs::path work = out / "work";

  const std::vector<Picture> pictures = Pictures();
  Bytes icon_png;
  for (const auto& picture : pictures) {
    WriteSeed(out / "picture", picture.name, picture.bytes);
    if (picture.name.ends_with(".png")) {
      WriteSeed(out / "icon", picture.name, picture.bytes);
      if (icon_png.empty()) icon_png = picture.bytes;
    }
  }
  if (!ContentSeeds(demo, work, out / "content_file") ||
      !ClipSeed(work, out / "content_file", "wav", SynthWav(0.01f, 440, 880, 8000), icon_png) ||
      !ClipSeed(work, out / "content_file", "ogg", SynthOgg(0.1f, 880, 220, 8000), icon_png)) {
    return 1;
  }
  ShapeSeeds(demo, icon_png, out);
  for (const auto& [name, bytes] : Models()) WriteSeed(out / "b3d", name, bytes);
  WriteSeed(out / "audio_record", "tone.wav", SynthWav(0.01f, 440, 880, 8000));
  WriteSeed(out / "audio_record", "sweep.wav", SynthWav(0.02f, 220, 440, 22050));
  WriteSeed(out / "audio_record", "tone.ogg", SynthOgg(0.1f, 880, 220, 8000));
  // Clips crafted against the mixer's WAV reader, so mutations start from the
  // chunks it trusts (sampler loops, tags, odd lengths, a second format).
  int crafted = 0;
  for (const auto& clip : CraftedClips()) {
    WriteSeed(out / "audio_record", "crafted" + std::to_string(++crafted) + ".wav", clip.clip);
  }
  // And against the Vorbis decoder's trust in a setup header's codebooks; the
  // few long ones (hundreds of streams) would make every mutation as long.
  for (const auto& clip : CraftedOggClips()) {
    if (clip.clip.size() > kLongestClipSeed) continue;
    WriteSeed(out / "audio_record", "crafted" + std::to_string(++crafted) + ".ogg", clip.clip);
  }
  // Clips that froze the show for many seconds before the player refused
  // them: scripts/fuzz --ci runs each alone and fails when one is slow again.
  CraftedSetup many_codebooks;
  many_codebooks.books.assign(255, {524288, 1});
  WriteSeed(out / "audio_record", "known-slow-255-codebooks.ogg", CraftedOgg(many_codebooks));
  // At 1 sample a second, of blocks of 4096 samples (the mixer stretches a
  // block at a time) and of 4096 samples.
  WriteSeed(out / "audio_record", "known-slow-1-hz.ogg",
            OggStreamOf({IdentificationHeader(1, 1, 8, 13), CommentHeader(), SetupHeader(CraftedSetup{})}));
  WriteSeed(out / "audio_record", "known-slow-1-hz.wav",
            RiffWave({WavChunk("fmt ", FormatBody(1, 1, 1, 8)), WavChunk("data", SoundBytes(4096))}));
  WriteSeed(out / "settings", "version1.cfg", SettingsFile({1, 1920, 1080, 60, 2, 134217728, 5000}));
  WriteSeed(out / "settings", "defaults.cfg", SettingsFile({1, 0, 0, 0, 0, 0, 0}));
  WriteSeed(out / "settings", "version2.cfg", SettingsFile({2, 640, 480, 75, 4, 67108864, 1000}));
  WriteSeed(out / "links", "pairs.pbl", std::string("04.jpg\r\n10.jpg\r\n05.jpg\r\n06.jpg\r\n"));
  WriteSeed(out / "links", "odd.pbl", std::string("a.png\nb.png\nlonely.png"));
  fs::remove_all(work);
  return 0;
}
