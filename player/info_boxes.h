// The info box (the show's title, credits, links and description) and the
// details box (the active picture's details and link) shown between play
// cycles. Both return 1 for "Play" and 0 for "Exit", the close box or a close
// request of the platform.
#pragma once

#include <memory>

class TWrapperHeader;
class TElement;
struct TBoxLayout;

int ShowInfoBox(const std::shared_ptr<TWrapperHeader>& header);
int ShowDetailsBox(const std::shared_ptr<TElement>& element);

// Shows a box laid out as given and returns its result (0 without a display).
int ShowBox(const TBoxLayout& layout);
