// An Ogg Vorbis clip's pages walked with libogg's reader a piece at a time:
// from the start through the headers, from near the end as the decoder
// searches it, and on to the end of the first part when the clip is chained.
#include "player/content/ogg_clip_plan.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "player/content/vorbis_headers.h"

namespace {

constexpr size_t kFeedBytes = 65536;
// Where the decoder first looks for the last page, before the end, and the
// step by which it looks further back while it finds none (libvorbisfile's
// CHUNKSIZE). Each look reads on from there to the end.
constexpr uint64_t kEndSearchStep = 65536;
// The looks searched at most. A page is at most 65307 bytes, so a real
// clip's last page is found in the first look or the second, past bytes a
// tagger may have left after it; the decoder's looks together read the end
// of the clip over and over, quadratically in how far back they go.
constexpr uint64_t kMaxEndSearches = 16;
// The header pages held at most: a cover picture in the comments makes them
// a few MB.
constexpr size_t kMaxHeaderBytes = size_t{64} << 20;

// The page reader's state, freed on every way out.
class OggSync {
 public:
  OggSync() { ogg_sync_init(&state_); }
  ~OggSync() { ogg_sync_clear(&state_); }
  OggSync(const OggSync&) = delete;
  OggSync& operator=(const OggSync&) = delete;
  ogg_sync_state* get() { return &state_; }

 private:
  ogg_sync_state state_;
};

// The pages of a clip in order, as libogg's reader finds them: each one whole
// and its checksum right, the bytes between them skipped, as the decoder's
// reader skips them.
class PageWalk {
 public:
  PageWalk(const ClipReader& read, uint64_t size) : read_(read), size_(size) {}

  // The next page, and where in the clip it starts; false at the clip's end.
  bool Next(ogg_page& page, uint64_t& at) {
    for (;;) {
      const long got = ogg_sync_pageseek(sync_.get(), &page);
      if (got > 0) {
        at = passed_;
        passed_ += static_cast<uint64_t>(got);
        return true;
      }
      if (got < 0) {
        passed_ += static_cast<uint64_t>(-got);
      } else if (!Feed()) {
        return false;
      }
    }
  }
  // Where the last page taken ends.
  uint64_t Passed() const { return passed_; }

 private:
  bool Feed() {
    if (fed_ >= size_) return false;
    const std::vector<uint8_t> piece = read_(fed_, static_cast<size_t>(std::min<uint64_t>(kFeedBytes, size_ - fed_)));
    char* buffer = piece.empty() ? nullptr : ogg_sync_buffer(sync_.get(), static_cast<long>(piece.size()));
    if (buffer == nullptr) return false;
    std::memcpy(buffer, piece.data(), piece.size());
    ogg_sync_wrote(sync_.get(), static_cast<long>(piece.size()));
    fed_ += piece.size();
    return true;
  }

  const ClipReader& read_;
  const uint64_t size_;
  OggSync sync_;
  uint64_t fed_ = 0;
  uint64_t passed_ = 0;
};

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// The clip as the decoder is given it: the header pages, then the clip from
// where they end (body_at), as far as the view's size.
ClipReader ViewReader(const std::vector<uint8_t>& head, const ClipReader& read, uint64_t body_at) {
  return [&head, &read, body_at](uint64_t at, size_t size) {
    std::vector<uint8_t> bytes;
    if (at < head.size()) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(size, head.size() - at));
      bytes.assign(head.begin() + static_cast<std::ptrdiff_t>(at), head.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    if (bytes.size() < size) {
      const std::vector<uint8_t> rest = read(body_at + (at + bytes.size() - head.size()), size - bytes.size());
      bytes.insert(bytes.end(), rest.begin(), rest.end());
    }
    return bytes;
  };
}

// The last page the decoder finds as it opens a clip of `size` bytes: it
// reads from kEndSearchStep before the end to the end, then from twice that,
// and so on until it finds a page, and takes the last one it found. `from`
// and `bytes` are what that look read.
struct EndSearch {
  bool found = false;
  int serial = 0;
  uint64_t from = 0;
  std::vector<uint8_t> bytes;
};

EndSearch SearchEnd(const ClipReader& read, uint64_t size) {
  for (uint64_t look = 1; look <= kMaxEndSearches; ++look) {
    EndSearch search;
    search.from = size > look * kEndSearchStep ? size - look * kEndSearchStep : 0;
    search.bytes = read(search.from, static_cast<size_t>(size - search.from));
    if (search.bytes.size() != size - search.from) return {};  // the clip ended early
    const ClipReader searched = BytesReader(search.bytes);
    PageWalk walk(searched, search.bytes.size());
    ogg_page page;
    uint64_t at = 0;
    while (walk.Next(page, at)) {
      search.found = true;
      search.serial = ogg_page_serialno(&page);
    }
    if (search.found || search.from == 0) return search;
  }
  return {};
}

struct Walked {
  std::string fault;
  bool part_ended = false;  // else the headers passed, as asked
};

// Walks pages and checks them until the headers have passed (when asked) or
// the first part ends; keeps the pages in *pages when given, and where the
// last page of the part ends in part_end.
Walked WalkPart(PageWalk& walk, FirstPartCheck& check, bool to_headers, std::vector<uint8_t>* pages,
                uint64_t& part_end) {
  ogg_page page;
  uint64_t at = 0;
  while (walk.Next(page, at)) {
    std::string fault = check.Page(page);
    if (check.NextPartBegan()) return {fault, true};
    if (!fault.empty()) return {fault, true};
    part_end = walk.Passed();
    if (pages != nullptr) {
      AppendPage(*pages, page);
      if (pages->size() > kMaxHeaderBytes) {
        return {"headers that run past their first " + std::to_string(kMaxHeaderBytes >> 20) + " MB", true};
      }
    }
    if (to_headers && check.HeadersPassed()) return {"", false};
  }
  return {check.End(), true};
}

std::optional<ClipPlan> Refuse(std::string* fault, const std::string& why) {
  if (fault != nullptr) *fault = why;
  return std::nullopt;
}

}  // namespace

std::optional<ClipPlan> PlanOggVorbis(const ClipReader& read, uint64_t size, std::string* fault) {
  PageWalk walk(read, size);
  FirstPartCheck check;
  ClipPlan plan;
  uint64_t part_end = 0;
  const Walked headers = WalkPart(walk, check, true, &plan.head, part_end);
  if (!headers.fault.empty()) return Refuse(fault, headers.fault);
  plan.body_at = part_end;
  // The clip from the end of its header pages, through the decoder's eyes.
  const ClipReader view = ViewReader(plan.head, read, plan.body_at);
  uint64_t end = headers.part_ended ? part_end : size;
  EndSearch search = SearchEnd(view, plan.head.size() + (end - plan.body_at));
  if (!headers.part_ended && (!search.found || !check.Began(search.serial))) {
    // A chained file (or bytes after the last page the decoder would not
    // find it past): the mixer is given the first part, to its last page.
    const Walked part = WalkPart(walk, check, false, nullptr, part_end);
    if (!part.fault.empty()) return Refuse(fault, part.fault);
    end = part_end;
    search = SearchEnd(view, plan.head.size() + (end - plan.body_at));
  }
  if (!search.found) return Refuse(fault, "an end in which the decoder finds no page");
  if (!check.Began(search.serial)) return Refuse(fault, "a last page the decoder would take for another part's");
  const uint64_t tail_at = std::max<uint64_t>(search.from, plan.head.size());
  plan.body_size = tail_at - plan.head.size();
  plan.tail.assign(search.bytes.begin() + static_cast<std::ptrdiff_t>(tail_at - search.from), search.bytes.end());
  return plan;
}
